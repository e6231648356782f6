#pragma once

class NoticeHandler {
public:
    // Hands the notice code back unchanged.
    static int handleNotice(int notice);
};
