/*
 * Creates reference-counted touches from an id and a starting location.
 */
#include "engine/Touch.h"

namespace engine {

RefPtr<Touch> Touch::create(int id, Vec2 location) { return adoptRef(new Touch(id, location)); }

}  // namespace engine
