/*
 * Registers the catalogue component, which has data but no behaviour.
 */
#include "garage/vehicleList.h"

SK_REGISTER_COMPONENT(game::vehicleList)
