/*
 * Registers the marker type; it has no behaviour to implement here.
 */
#include "effects/TrafficData.h"

SK_REGISTER_COMPONENT(game::TrafficData)
