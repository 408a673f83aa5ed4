/*
 * Registers the vehicleList component and adds no behaviour of its own.
 */
#include "race/vehicleList.h"

SK_REGISTER_COMPONENT(game::vehicleList)
