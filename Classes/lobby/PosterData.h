#pragma once
// One server-announced poster: its picture address, how long (ms) must pass
// before a poster of the same kind shows again, its kind (style) and its
// place in the queue (lowest priority first).
#include <cstdint>
#include <string>

class PosterData {
public:
    // Poster kinds.
    static constexpr int STYLE_TIMED = 0;
    static constexpr int STYLE_DISCOUNT = 1;
    static constexpr int STYLE_UPDATE = 2;
    static constexpr int STYLE_CHAMPIONSHIP = 3;
    static constexpr int STYLE_DAY = 4;
    static constexpr int STYLE_COIN = 6;
    static constexpr int STYLE_WEB_LINK = 7;
    static constexpr int64_t ONE_DAY_MS = 86'400'000;

    PosterData(std::string url, int64_t interval, int style, int priority)
        : url_(std::move(url)), interval_(interval), style_(style), priority_(priority) {}
    virtual ~PosterData() = default;

    virtual const std::string& getUrl() const { return url_; }
    virtual void setUrl(const std::string& v) { url_ = v; }
    virtual int64_t getInterval() const { return interval_; }
    virtual void setInterval(int64_t v) { interval_ = v; }
    virtual int getStyle() const { return style_; }
    virtual void setStyle(int v) { style_ = v; }
    virtual int getPriority() const { return priority_; }
    virtual void setPriority(int v) { priority_ = v; }

private:
    std::string url_;
    int64_t interval_;
    int style_;
    int priority_;
};
