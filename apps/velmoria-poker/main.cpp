#include "engine/Log.h"

int main() {
    ENGINE_LOG_INFO("APP", "velmoria-poker: engine core only, nothing to show yet");
    return 0;
}
