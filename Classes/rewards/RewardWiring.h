#pragma once
// Sets the links the rewards and the shop own (account, lobby, table and
// gateway links, the host's purchase callback). Called by ClientWiring.
namespace reward_wiring {
void wire();
}
