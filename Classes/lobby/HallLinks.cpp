/*
 * Builds the single shared set on the first get(); assignments through the reference reach later
 * callers.
 */
#include "lobby/HallLinks.h"

HallLinks& HallLinks::get() {
    static HallLinks links;
    return links;
}
