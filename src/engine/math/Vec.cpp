/*
 * Converts rotations between quaternions and axis-angle, Euler or direction form, and blends two
 * of them. Euler multiplies three AngleAxis turns and ToEuler takes that same order apart, so
 * changing the order in one means changing the other. No state is kept between calls.
 */
#include "engine/math/Vec.h"

#include <algorithm>

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 n = axis.Normalized();
    // A quaternion holds the half angle: 90 degrees about y gives y = w = 0.707.
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f.SquaredLength() < 1e-12f) return Identity();
    Vec3 r = Cross(up, f).Normalized();
    // An up parallel to forward makes the cross product vanish. With both at (0, 1, 0), world z
    // steps in and gives r = (-1, 0, 0).
    if (r.SquaredLength() < 1e-12f) r = Cross({0, 0, 1}, f).Normalized();
    const Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // In each branch s is four times the component computed as 0.25 * s, and the branch is picked
    // so that this is not near zero. A half turn about y has trace -1 and m11 = 1, so the third
    // branch gets s = 4 and y = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

Vec3 Quat::ToEuler() const {
    // Inverse of Y * X * Z.
    const float sinX = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis. Roll
    // is then set to 0 and yaw takes the whole turn.
    if (std::abs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    } else {
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    // asin and atan2 can return negative angles; -30 degrees comes out as 330.
    auto wrap = [](float rad) {
        float d = rad * kRadToDeg;
        while (d < 0) d += 360.0f;
        while (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Slerp(Quat a, Quat b, float t) {
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping b makes the blend take the shorter way round.
    if (cosom < 0) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    // For nearly equal rotations sin(omega) approaches 0, so plain linear weights replace the
    // division by it.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        const float omega = std::acos(cosom);
        const float s = std::sin(omega);
        k0 = std::sin((1 - t) * omega) / s;
        k1 = std::sin(t * omega) / s;
    }
    Quat q{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1};
    // Linear weights leave the result slightly shorter than 1, so the length is restored here.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}

}  // namespace engine
