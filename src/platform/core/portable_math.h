// Inverse trigonometry and tangent that give the same float on every processor. The C
// library's single-precision atanf, atan2f, asinf, acosf and tanf are tuned per architecture
// and differ in the last bit between x86-64 and arm64, which is enough to move a race's cars
// apart within a lap. These use only + - * / and sqrt in double precision (exact IEEE
// operations everywhere while fused multiply-add is off) and integer arithmetic, and are
// within an ulp of the true value.
//
// portable_math.cpp also defines the C library names themselves (atanf, ...), so that every
// call in the game binds to these: our code, GLM's, and Bullet's own, whether Bullet is linked
// in statically or as Debian's shared library (the executable exports them to the dynamic
// linker, which looks there first).
#pragma once

namespace sk {

float portableAtan(float x);
float portableAtan2(float y, float x);
float portableAsin(float x);
float portableAcos(float x);
float portableTan(float x);

}  // namespace sk
