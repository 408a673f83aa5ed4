/*
 * Registers the rim list, which CarSelectionSystem reads to place rim materials.
 */
#include "showroom/CarRims.h"

SK_REGISTER_COMPONENT(game::CarRims)
