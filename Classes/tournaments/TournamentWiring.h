#pragma once
// Hands the championship and the sit-and-go to the lobby, the table, the user
// record and sign-in. Called once by ClientWiring, after the rewards' wiring
// (the cached layers' drop is chained onto theirs).
namespace tournament_wiring {
void wire();
}
