// Shaders the game may add by name next to the built-in ones. Sources are GLSL ES 3.00 style
// bodies without a #version line; the renderer adds the version and the keyword #defines. A
// shader that fails to compile logs its error and its materials draw in the fallback magenta.
// Inputs they may use: attributes a_position (0), a_normal (1), a_uv (2), a_color (3); uniforms
// u_model, u_viewProj, u_cameraPos, _Color, _EmissionColor, _MainTex. A fragment shader passes
// the colour it writes through toDisplay(), which tone-maps it when the camera draws straight to
// the screen (DISPLAY_OUT) and leaves it linear otherwise.
#pragma once

#include <string>

namespace sk {

void registerShaderSource(const std::string& name, const std::string& vertex,
                          const std::string& fragment);
bool hasShader(const std::string& name);

}  // namespace sk
