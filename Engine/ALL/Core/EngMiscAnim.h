// EngMiscAnim.h: frame-driven value animation (moves toward targets, pulses, blend cycles, wandering values)
// and float comparisons.
#pragma once

#include "EngMath.h"
#include "EngTypes.h"

// A value that cycles: start, first wait, rise to high, high wait, fall to low, low wait, and round again.
typedef struct _EngMiscBlendVar {
    float speed_factor;  // 0 or less counts as 1; multiplies the speeds and divides the waits
    float start_value;
    float low_value, high_value;
    float rise_speed, fall_speed;  // units per second
    double first_wait, high_wait, low_wait;  // seconds
    char state;  // 0 to 6; set it to 0 to restart
    double next_time;  // engine time
    float value;
} EngMiscBlendVar;

// A value that wanders between random targets, pausing between moves.
typedef struct _EngMiscChangeVarFloat2 {
    char setup;
    double min_pause, max_pause;
    float min, max;
    char random_sign;
    float angle_mode;  // 0 or 1
    float angle_step;  // in angle mode the largest random change of the target
    float min_speed, max_speed;  // units per second
    float value;
    char moving;
    double next_move_time;  // 0 while no pause runs
    float speed;
    float target;
} EngMiscChangeVarFloat2;

// Equal, or a relative difference below 0.001 (0.1 for the Quite form); a NaN is never equal.
char EngMiscFloatsAreNearlyEqual(float a, float b);
char EngMiscFloatsAreQuiteNearlyEqual(float a, float b);
float* EngMiscKeepInRangeFloat(float* v, float min, float max);
// 2 below 2, then up to 12288 the nearest power with ties going up (2 itself gives 4); beyond that the next
// power upwards.
int EngMiscGetClosestPowerOf2(unsigned int n);
// A repeating timer on the engine clock: true once *next is reached, and *next moves interval on from now.
char EngMiscHasTimeRepeated(double* next, double interval);

// Move *v toward target by step; true on arrival. A null v gives 0 here and 1 in the two Change forms.
char EngMiscMoveFloatAtSpeed(float* v, float target, float step);
char EngMiscChangeVariableAtSpeedToDesiredAmount(float* v, float target, float step);
char EngMiscChangeVariableAtSpeedToDesiredAmount(float* v, float target, float up_step, float down_step);
// Moves every axis by the same fraction so that all arrive together; speed is a distance per call along the
// largest axis difference. True on arrival; fraction (when given) receives the fraction moved.
char EngMiscMoveVectorAtSpeed(_Vector3d* pos, const _Vector3d* target, float speed, float* fraction);
// True once the fraction moved is at least 1 - tolerance.
char EngMiscMoveVectorAtSpeed2(_Vector3d* pos, const _Vector3d* target, float speed, float tolerance);
char EngMiscMoveVectorAtSpeed2D(_Vector2d* pos, const _Vector2d* target, float speed);
char EngMiscMoveVectorAtSpeed4D(_Vector4d* pos, const _Vector4d* target, float speed, float* fraction);

// The sign tells on which side of the line a to b the point p lies; 0 on the line. XZ forms use x and z.
float EngMiscGetSideOfLinePointIsOn2D(const _Vector2d* p, const _Vector2d* a, const _Vector2d* b);
float EngMiscGetSideOfLinePointIsOn2DXZ(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b);
// (p - a) . (b - a): positive beyond the perpendicular through a, toward b.
float EngMiscGetSideOfLinePointIsOn2DPerp(const _Vector2d* p, const _Vector2d* a, const _Vector2d* b);
float EngMiscGetSideOfLinePointIsOn2DPerpXZ(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b);

// A pulse from 0 up to 1 and back: the phase advances by twice step and wraps at 4 pi (two pulses);
// cycled (when given) is set at the end of each pulse.
float EngMiscThrobEffect(float* phase, float step, char* cycled);
// One frame of a blend cycle; true once per completed cycle.
char EngMiscUpdateBlendVar(_EngMiscBlendVar* var);
// Fills the record and returns its value (0 for null).
float EngMiscSetupChangeVarFloat(double min_pause, double max_pause, float min, float max, char random_sign,
                                 char angle_mode, float angle_step, float min_speed, float max_speed,
                                 char random_start, _EngMiscChangeVarFloat2* var);
// One frame of the wandering value; returns the value (0 without a record or a drawing device).
float EngMiscChangeVarFloatTick(_EngMiscChangeVarFloat2* var);
