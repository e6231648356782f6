// Arbitrary bytes from a table server: assembled into frames as the read
// thread does, decoded, and every decoded message's game-thread handler run
// against a fresh table model.
//
// Input: byte 0 chunk size (1 + value) of the simulated receives, byte 1 the
// game mode (value % 7) and keep-alive (bit 7), the rest the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "account/UserModel.h"
#include "engine/Log.h"
#include "net/mina/IOBuffer.h"
#include "net/table/BaseResponse.h"
#include "net/table/RequestResponseManager.h"
#include "net/table/ResponseDecoder.h"
#include "net/table/SocketResponseManager.h"
#include "table/CommunityCardManager.h"
#include "table/MainGameManager.h"
#include "table/PlayerManager.h"

namespace {

class NullSink : public engine::LogSink {
public:
    void write(engine::LogLevel, std::string_view, std::string_view) override {}
};

void freshModel(uint8_t control) {
    UserModel::getInstance()->initUser();
    UserModel::getInstance()->getUser()->userLoginSuccess(7001, 1);
    PlayerManager::getInstance()->initPlayers();
    CommunityCardManager::getInstance()->initCards();
    MainGameManager* game = MainGameManager::getInstance();
    game->clearData();
    game->clearGameInfo();
    game->setGameMode(control % 7);
    RequestResponseManager* manager = RequestResponseManager::getInstance();
    manager->holdRequests(true);
    manager->clearRequest();
    if (control & 0x80) {
        manager->startKeepAlive();
    } else {
        manager->stopKeepAlive();
    }
}

// Takes every complete frame; false once the stream broke the frame rules.
bool decodeFrames(mina::IOBuffer& buffer) {
    while (buffer.remaining() >= 5) {
        const int32_t start = buffer.getReadOffset();
        const int32_t length = buffer.peekInt();
        ResponseDecoder::Status status;
        BaseResponse* response = ResponseDecoder::decode(&buffer, &status);
        switch (status) {
            case ResponseDecoder::Status::ProtocolError:
                return false;
            case ResponseDecoder::Status::Incomplete:
                return true;
            case ResponseDecoder::Status::Dropped:
            case ResponseDecoder::Status::Decoded:
                // The decoder must end exactly at the frame's end.
                if (buffer.getReadOffset() != start + 4 + length) std::abort();
                break;
        }
        if (response != nullptr) {
            (void)response->toString();
            response->doProcess(nullptr);
            SocketResponseManager::getInstance()->dealResponsesInGLThread();
        }
    }
    return true;
}

void compact(mina::IOBuffer& buffer) {
    const int32_t rest = buffer.remaining();
    std::vector<uint8_t> carry(buffer.getCharBuffer() + buffer.getReadOffset(),
                               buffer.getCharBuffer() + buffer.getReadOffset() + rest);
    buffer.reset();
    buffer.putRaw(carry.data(), rest);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink(std::make_shared<NullSink>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t chunk = 1 + data[0];
    freshModel(data[1]);
    data += 2;
    size -= 2;

    mina::IOBuffer buffer(4096);
    buffer.setAutoExpansion(true);
    for (size_t at = 0; at < size; at += chunk) {
        const size_t n = size - at < chunk ? size - at : chunk;
        buffer.putRaw(data + at, static_cast<int32_t>(n));
        if (!decodeFrames(buffer)) break;
        compact(buffer);
    }
    RequestResponseManager::getInstance()->clearRequest();
    PlayerManager::getInstance()->quit();
    CommunityCardManager::getInstance()->quit();
    return 0;
}
