/*
 * Registers the caliper list, which CarSelectionSystem reads when painting a car.
 */
#include "showroom/CarCalipers.h"

SK_REGISTER_COMPONENT(game::CarCalipers)
