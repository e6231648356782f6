#pragma once
// Flying table gifts. A gift starts at the sender's gift point, the
// receiver's seat shows the gift's picture at once, and the flight takes
// distance / SPEED_PER_SECOND seconds; on arrival the receiver's gift picture
// is shown and the flying picture is removed. Game thread only.
#include <vector>

#include "engine/Node.h"

class GiftManager : public engine::Node {
public:
    static constexpr float SPEED_PER_SECOND = 1000;

    static GiftManager* getInstance();

    void sendToSinglePlayer(engine::Node* layer, int from, int to, int giftId);
    // To every occupied place but `from`.
    void sendToWholeTable(engine::Node* layer, int from, int giftId);
    // Removes every flight still in the air.
    void stopFlights();
    size_t flightsInAir() const { return flights_.size(); }
    // The gift point of a place: the corner of its seat where the gift sits.
    static engine::Vec2 giftPoint(int index);

private:
    GiftManager() = default;
    std::vector<engine::RefPtr<engine::Node>> flights_;
};
