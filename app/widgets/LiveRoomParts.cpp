/*
 * Provides the one shared table of callbacks, built on first use.
 */
#include "app/widgets/LiveRoomParts.hpp"

LiveRoomParts& LiveRoomParts::shared() {
    static LiveRoomParts parts;
    return parts;
}
