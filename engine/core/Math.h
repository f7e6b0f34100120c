// Vectors, rotations and the angle helpers the game uses.
//
// World axes: +x right, +y up, +z forward. Rotations are unit quaternions;
// Euler angles are degrees and apply z, then x, then y (a positive pitch looks
// down, a positive yaw turns +z toward +x). Use LookRotation for facing
// rotations: GLM's look-at helpers assume a different forward axis.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dash {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 forward{0, 0, 1};
}  // namespace vec3

inline const Quaternion kIdentity{1, 0, 0, 0};

/// Rotation by `degrees` about `axis` (need not be normalised; zero gives identity).
Quaternion AngleAxis(float degrees, const Vector3& axis);
/// Rotation from Euler angles in degrees, applied z, then x, then y.
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
/// Euler angles (degrees, each in [0, 360)) of a rotation; inverse of Euler().
Vector3 EulerAngles(const Quaternion& q);
/// Facing rotation: forward = `forward`, up as close to `up` as possible.
/// A zero forward gives identity; a forward parallel to `up` picks a stable up.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
/// Unsigned angle between two vectors in degrees (0 when either is near zero).
float Angle(const Vector3& from, const Vector3& to);
/// Signed angle from `from` to `to` about `axis`, in degrees (-180..180].
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
/// Rotation through at most `maxDegrees` from `from` toward `to`.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
/// Spherical interpolation with t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
/// Projection of `v` onto the plane with normal `n`.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n);
/// `v` scaled down to at most `maxLength`.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
/// The difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);
inline float SqrMagnitude(const Vector3& v) {
    return glm::dot(v, v);
}
inline float Magnitude(const Vector3& v) {
    return glm::length(v);
}
Vector3 Normalized(const Vector3& v);  ///< zero for vectors shorter than 1e-5

}  // namespace dash
