/*
 * Passes a notice code straight through, keeping no state.
 */
#include "common/NoticeHandler.h"

int NoticeHandler::handleNotice(int notice) { return notice; }
