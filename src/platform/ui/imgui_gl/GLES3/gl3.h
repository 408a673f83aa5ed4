// Platform-internal: ImGui's GL backend is built for GLES 3 everywhere (it then needs nothing
// that desktop GL has and GLES lacks, such as glPolygonMode); this stands in for the GLES 3
// header it includes and gives it libepoxy's functions, which serve GL and GLES alike.
#pragma once

#include <epoxy/gl.h>

// The backend takes this enum for a sign of glPolygonMode, which GLES has not.
#undef GL_POLYGON_MODE
