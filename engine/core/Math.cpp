/*
 * Converts between degree angles, unit quaternions and directions, and holds small stateless
 * helpers for stepping and limiting values. Euler() composes AngleAxis() turns and EulerAngles()
 * undoes them through a matrix, while RotateTowards() turns a degree limit into a fraction for
 * Slerp(). Near-zero input takes an early return where a division would otherwise give infinities
 * or NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace dash {

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    float len = glm::length(axis);
    if (len < 1e-9f) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quaternion Euler(const Vector3& d) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(d.y, vec3::up) * AngleAxis(d.x, vec3::right) * AngleAxis(d.z, vec3::forward);
}

// fmod keeps the sign of its input, so -30 stays -30 and becomes 330. A tiny negative such as
// -1e-9 rounds to exactly 360 when 360 is added, which the last test turns into 0.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of qy * qx * qz: read the rotation matrix M = Ry Rx Rz.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sinX = -m[2][1];
    // Rounding can push the matrix entry just past 1, where asin would return NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    // Past about 89.2 degrees of pitch, cos x is so small that both arguments of these atan2 calls
    // approach zero and y and z can't be told apart.
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    float len = glm::length(forward);
    if (len < 1e-6f) return kIdentity;
    Vector3 f = forward / len;
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right perpendicular to forward.
        r = glm::cross(std::abs(f.z) < 0.9f ? vec3::forward : vec3::right, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0;
    float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    float a = Angle(from, to);
    // Opposite vectors have a near-zero cross product; when s is exactly zero the angle stays
    // positive.
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float d = glm::dot(from, to);
    // The dot product is the cosine of half the angle, hence the doubling; abs is there because q
    // and -q are the same rotation. For rotations 90 degrees apart and a limit of 30, Slerp gets
    // 1/3.
    float angle = std::acos(std::min(std::abs(d), 1.0f)) * 2.0f * kRad2Deg;
    if (angle < 1e-6f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) {
    float sq = glm::dot(n, n);
    if (sq < 1e-15f) return v;
    return v - n * (glm::dot(v, n) / sq);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10: -340 becomes 20. From 10 to 350: 340 becomes -20, the short way round.
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 Normalized(const Vector3& v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : vec3::zero;
}

}  // namespace dash
