/*
 * Registers the Probe component under the name "TestProbe".
 */
#include "support/probe.h"

SK_REGISTER_COMPONENT_AS(sk::test::Probe, "TestProbe")
