/*
 * Handles a reply in a fixed order: the model's own result first, then the flag, then the clock,
 * which only a positive time changes.
 */
#include "net/gateway/BaseModel.h"

#include "net/gateway/Command.h"
#include "net/gateway/RequestController.h"

void BaseModel::requestResponsed(Command* command, const JSONNode& result, int32_t flag, int32_t serverTime) {
    processResult(command->getMethod(), result, command);
    RequestController* controller = RequestController::getInstance();
    if (controller->getLinks().processFlag) controller->getLinks().processFlag(flag);
    if (serverTime > 0) controller->setServerTime(serverTime);
}
