#include "engine/render/scene_shaders.h"

namespace engine::gl {

const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vLocal = aPos;
    gl_Position = uViewProj * world;
}
)";

const char* const kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vLocal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec4 uSecond;
uniform int uPattern;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform float uFlash;
uniform sampler2DShadow uShadow;
uniform mat4 uSunMatrix;
uniform float uShadowOn;
uniform float uShadowTexel;
out vec4 fragColor;
// A square wave of period 1 (0 then 1), smoothed over a pixel and fading to its mean where its bands get
// thinner than a pixel, so that a far floor does not shimmer.
float band(float s) {
    float w = fwidth(s);
    float t = abs(fract(s) - 0.5) * 2.0;
    float v = clamp((t - 0.5) / max(w * 2.0, 1e-4) + 0.5, 0.0, 1.0);
    return mix(v, 0.5, clamp(w * 2.0 - 0.5, 0.0, 1.0));
}
float checker(vec2 p) {
    float a = band(p.x), b = band(p.y);
    return a + b - 2.0 * a * b;
}
// The share of sunlight reaching this point: two lookups either side of it, each blending four texels,
// so the shadow's edge is soft.
float sunlight(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec4 p = uSunMatrix * vec4(vWorld + n * 0.08, 1.0);
    vec3 q = p.xyz / p.w * 0.5 + 0.5;
    if (q.z >= 1.0) return 1.0;
    float ref = q.z - 0.0012;
    vec2 o = vec2(uShadowTexel * 0.9, uShadowTexel * 0.45);
    return 0.5 * (texture(uShadow, vec3(q.xy + o, ref)) + texture(uShadow, vec3(q.xy - o, ref)));
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    // Both sides of a surface are lit as the side that faces the eye (planes and quads have one face).
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 base = uColor;
    vec3 second = uSecond.a > 0.0 ? uSecond.rgb : base.rgb * 0.8;
    if (uPattern == 1) base.rgb = mix(base.rgb, second, band((vWorld.x + vWorld.z) * 1.5));
    else if (uPattern == 2) base.rgb = mix(base.rgb, second, checker(vWorld.xz * 2.0));
    else if (uPattern == 3) base.rgb = mix(base.rgb, second, checker(vWorld.xz * 0.5));
    else if (uPattern == 4) base.rgb += vec3(0.35) * pow(max(sin(dot(vWorld, vec3(7.0, 5.0, 3.0)) + uTime * 4.0), 0.0), 8.0);
    else if (uPattern == 5) {
        vec3 cell = fract(vLocal * 3.0) - 0.5;
        float d = length(cell) - 0.26;
        base.rgb = mix(base.rgb, second, clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0));
    }
    else if (uPattern == 6) base.rgb = mix(base.rgb, second, band(vLocal.y * 2.2));
    else if (uPattern == 7) {
        // A sock: the lower part of a shin, ribbed at its top.
        float s = clamp((-4.0 - vLocal.y) / max(fwidth(vLocal.y), 1e-4) + 0.5, 0.0, 1.0);
        float rib = step(abs(vLocal.y + 4.3), 0.12);
        base.rgb = mix(base.rgb, second * (1.0 - 0.25 * rib), s);
    }
    else if (uPattern == 8) base.rgb = mix(base.rgb, second, clamp(vLocal.z * 6.0 + 0.5, 0.0, 1.0));
    else if (uPattern == 9) base.rgb = mix(base.rgb, second, checker(vLocal.xz * 2.5 + vLocal.y * 2.5));
    else if (uPattern == 10) {
        // Stripes across a track (world z) and a softer edge toward its sides.
        base.rgb = mix(base.rgb, second, band(vWorld.z * 0.25) * 0.85);
    }
    else if (uPattern == 11) {
        // A soft shade: opaque in the middle of the part, gone at its sides.
        base.a *= 1.0 - smoothstep(0.25, 0.5, abs(vLocal.x));
    }
    vec3 v = normalize(toEye);
    float sun = max(dot(n, -uLightDir), 0.0) * sunlight(n);
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    vec3 lit = base.rgb * (ambient + vec3(1.0, 0.96, 0.88) * 0.6 * sun);
    // A soft rim where a round thing turns away from the eye; floors facing up get none.
    float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * (1.0 - abs(n.y));
    lit += uSkyLight * rim * 0.45;
    // A glint of the sun.
    lit += vec3(0.18) * pow(max(dot(reflect(uLightDir, n), v), 0.0), 24.0) * step(0.001, sun);
    lit = mix(lit, vec3(1.0), uFlash);
    float fog = clamp((length(toEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * 0.85), base.a);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uSunModel;
void main() {
    gl_Position = uSunModel * vec4(aPos, 1.0);
}
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the picture.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.5, d.y))
                       : mix(uHorizon, uBelow, smoothstep(0.0, 0.2, -d.y));
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace engine::gl
