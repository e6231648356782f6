/*
 * Turns the bytes waiting in an IOBuffer into response objects. decode() checks that a whole frame
 * is present, reads its type code, and looks that code up in a constant table that pairs each code
 * with a class name and a factory. The new object then reads its own payload, with the buffer's
 * limit narrowed to the frame. A finished response goes to the caller as a raw pointer. The code
 * keeps no state between calls, so an incomplete frame is simply examined again from its first
 * byte next time.
 */
#include "net/table/ResponseDecoder.h"

#include "engine/Log.h"
#include "net/mina/IOBuffer.h"
#include "net/table/ClientUserGiftResponse.h"
#include "net/table/ClientUserJoinDeskResponse.h"
#include "net/table/DefaultResponse.h"
#include "net/table/ServerDeskDeltaResponse.h"
#include "net/table/ServerDeskInfoResponse.h"
#include "net/table/ServerErrorResponse.h"
#include "net/table/ServerGiftResponse.h"
#include "net/table/ServerHoleCardResponse.h"
#include "net/table/ServerNewPlayerResponse.h"
#include "net/table/ServerNextPlayerResponse.h"
#include "net/table/ServerSNGResultResponse.h"
#include "net/table/ServerUserBuyinResponse.h"
#include "net/table/ServerUserChipResponse.h"
#include "net/table/ServerUserDataRefreshResponse.h"
#include "net/table/ServerUserEventResponse.h"
#include "net/table/ServerUserFestivalCollect.h"
#include "net/table/ServerUserMsgResponse.h"
#include "net/table/ServerUserQuitDeskResponse.h"
#include "net/table/ServerWinInfoResponse.h"
#include "net/table/UserPingResponse.h"
#include "net/table/UserQuitDeskResponse.h"
#include "net/table/UserSyncResponse.h"

namespace {

constexpr const char* kTag = "MINA";

// One row of the lookup table; create points at the make() instance for the row's class, so a
// class needs a default constructor to be listed.
struct Entry {
    int32_t type;
    const char* name;
    BaseResponse* (*create)();
};

template <typename T>
BaseResponse* make() {
    return new T();
}

#define VP_RESPONSE(T) Entry{T::kType, #T, &make<T>}
// The macro takes the code from T::kType and the log name from the class's spelling, so neither is
// typed twice. find() returns the first match, so a second class with the same kType would never
// be created.
constexpr Entry kResponses[] = {
    VP_RESPONSE(ServerNewPlayerResponse),    VP_RESPONSE(UserPingResponse),
    VP_RESPONSE(UserSyncResponse),           VP_RESPONSE(ServerUserMsgResponse),
    VP_RESPONSE(ServerGiftResponse),         VP_RESPONSE(ClientUserGiftResponse),
    VP_RESPONSE(ServerUserBuyinResponse),    VP_RESPONSE(ServerNextPlayerResponse),
    VP_RESPONSE(ServerUserChipResponse),     VP_RESPONSE(ServerUserDataRefreshResponse),
    VP_RESPONSE(ServerUserEventResponse),    VP_RESPONSE(ServerSNGResultResponse),
    VP_RESPONSE(ServerUserFestivalCollect),  VP_RESPONSE(ServerHoleCardResponse),
    VP_RESPONSE(ServerDeskInfoResponse),     VP_RESPONSE(ServerUserQuitDeskResponse),
    VP_RESPONSE(UserQuitDeskResponse),       VP_RESPONSE(ServerWinInfoResponse),
    VP_RESPONSE(ServerDeskDeltaResponse),    VP_RESPONSE(ClientUserJoinDeskResponse),
    VP_RESPONSE(ServerErrorResponse),
};
#undef VP_RESPONSE

const Entry* find(int32_t type) {
    for (const Entry& entry : kResponses) {
        if (entry.type == type) return &entry;
    }
    return nullptr;
}

}  // namespace

// The object is allocated with new and belongs to the caller, for unknown codes as well; the
// result is never null.
BaseResponse* ResponseDecoder::createResponse(int32_t type) {
    const Entry* entry = find(type);
    return entry != nullptr ? entry->create() : new DefaultResponse(type);
}

const char* ResponseDecoder::className(int32_t type) {
    const Entry* entry = find(type);
    return entry != nullptr ? entry->name : "DefaultResponse";
}

BaseResponse* ResponseDecoder::decode(mina::IOBuffer* buffer, Status* status) {
    Status ignored = Status::Decoded;
    // Callers may pass a null status; results then go to the local, and the code below needs no
    // further null checks.
    Status& result = status != nullptr ? *status : ignored;
    if (buffer->remaining() < 4) {
        result = Status::Incomplete;
        return nullptr;
    }
    // The length is peeked, not read, so the Incomplete return below leaves the frame whole for
    // the next call.
    const int32_t length = buffer->peekInt();
    if (!isValidFrameLength(length)) {
        ENGINE_LOG_ERROR(kTag, "ResponseDecoder: frame length %d outside %d..%d; stream closed", length,
                         kMinFrameLength, kMaxFrameLength);
        buffer->discardReadBuffer(buffer->remaining());
        result = Status::ProtocolError;
        return nullptr;
    }
    // length counts the type code and the payload but not its own 4 bytes. With length 20 the
    // frame needs 24 readable bytes, and payloadLength below becomes 16.
    if (buffer->remaining() - 4 < length) {
        result = Status::Incomplete;
        return nullptr;
    }

    const int32_t frameEnd = buffer->getReadOffset() + 4 + length;
    const int32_t outerLimit = buffer->getReadLimit();
    // A read error left from earlier would otherwise be blamed on this frame.
    buffer->clearReadError();
    buffer->setReadLimit(frameEnd);

    buffer->getInt();  // the length, already known
    const int32_t type = buffer->getInt();
    const int32_t payloadLength = length - 4;
    BaseResponse* response = createResponse(type);
    buffer->resetReadByteCount();
    response->read(payloadLength, buffer);
    // The error is copied to the response before the buffer's flag is cleared, because the drop
    // decision further down looks at the response.
    if (buffer->hasReadError()) response->setReadError();
    // Skip whatever the class did not read, so the next frame starts in step.
    buffer->clearReadError();
    buffer->discardReadBuffer(frameEnd - buffer->getReadOffset());

    // The limit must be put back before either return, or frames already received behind this one
    // would stay unreadable.
    buffer->setReadLimit(outerLimit);

    if (response->hasReadError()) {
        ENGINE_LOG_WARN(kTag, "ResponseDecoder: %s (type %d) payload of %d bytes is shorter than its fields; dropped",
                        className(type), type, payloadLength);
        delete response;
        result = Status::Dropped;
        return nullptr;
    }
    result = Status::Decoded;
    return response;
}

mina::IResponse* ResponseDecoder::doDecode(mina::IOSession*, mina::IOBuffer* buffer) {
    return decode(buffer, nullptr);
}
