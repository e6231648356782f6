#pragma once
// The friend, gift, message and private-room commands (SocialCommands.cpp;
// their arguments and reply layouts are listed in SOCIAL.md).
#include "devserver/web/CommandRegistry.h"

namespace devserver {

void registerSocialCommands(CommandRegistry& registry);
// Batch-load elements 4 (friends) and 25 (system messages).
void fillSocialElements(CommandContext& ctx, Json& reply);
// A signed-in request of the user: on line, and idle friends go off line.
void noteSocialActivity(AccountStore& store, int64_t userId);

}  // namespace devserver
