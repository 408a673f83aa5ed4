/*
 * Registers the body paint list, which CarSelectionSystem takes from each shown car.
 */
#include "showroom/CarRenderers.h"

SK_REGISTER_COMPONENT(game::CarRenderers)
