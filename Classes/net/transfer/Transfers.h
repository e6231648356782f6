#pragma once
// Stops the three transfer threads that were started (wakes each, aborts a
// transfer under way, joins it). App exit and tests. Game thread.
namespace Transfers {
void stopAll();
}
