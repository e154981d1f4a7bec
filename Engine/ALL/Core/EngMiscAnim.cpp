// EngMiscAnim.cpp: moves toward targets, pulses, blend cycles, wandering values and float comparisons.
#include "EngMiscAnim.h"

#include <cmath>

#include "EngDebug.h"
#include "EngMain.h"
#include "EngRandom.h"

namespace {

// One pulse of EngMiscThrobEffect takes 2 pi of phase, so this wrap length holds exactly two.
const float kFourPi = 12.566371f;

char NearlyEqual(float a, float b, float tolerance) {
    if (a == b) {
        return 1;
    }
    // The difference is taken relative to b, or to a when b is 0. For 1000 and 1000.5 it is about
    // 0.0005, inside the 0.001 tolerance. Zero against any other finite number gives a size of 1,
    // so it never passes however small that number is.
    float rel = b != 0 ? (b - a) / b : (b - a) / a;
    return std::fabs(rel) < tolerance;
}

// Moves n components toward their targets by the same fraction t of their differences; 0 when already there.
char MoveComponents(float* pos, const float* target, int n, float speed, float* t_out) {
    // d is the largest difference on any one axis, not the straight-line distance. From (0, 0) to
    // (10, 5) at speed 2, d is 10 and t is 0.2, so the step ends at (2, 1).
    float d = 0;
    for (int i = 0; i < n; i++) {
        d = std::fmax(d, std::fabs(target[i] - pos[i]));
    }
    // Leaving here keeps a speed of 0 from dividing 0 by 0 below. t_out is not written.
    if (d == 0) {
        return 0;
    }
    float t = speed <= d ? speed / d : 1.0f;
    *t_out = t;
    for (int i = 0; i < n; i++) {
        // Arrival lands exactly on the target rather than within rounding of it.
        pos[i] = t >= 1.0f ? target[i] : pos[i] + (target[i] - pos[i]) * t;
    }
    return 1;
}

// The components of the vector records as arrays, for MoveComponents.
int Load(const _Vector2d& v, float* out) {
    // The count returned by each Load overload tells MoveVector how many components to move, so
    // the template needs no size of its own.
    out[0] = v.x;
    out[1] = v.y;
    return 2;
}

int Load(const _Vector3d& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return 3;
}

int Load(const _Vector4d& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
    return 4;
}

void Store(const float* in, _Vector2d* v) {
    v->x = in[0];
    v->y = in[1];
}

void Store(const float* in, _Vector3d* v) {
    v->x = in[0];
    v->y = in[1];
    v->z = in[2];
}

void Store(const float* in, _Vector4d* v) {
    v->x = in[0];
    v->y = in[1];
    v->z = in[2];
    v->w = in[3];
}

// MoveComponents over a vector record; 0 (and pos untouched) when it is already at the target.
template <typename V>
char MoveVector(V* pos, const V* target, float speed, float* t) {
    // Four places are enough for the largest record, _Vector4d; the smaller ones leave the rest
    // unused and unread.
    float p[4];
    float q[4];
    int n = Load(*pos, p);
    Load(*target, q);
    if (!MoveComponents(p, q, n, speed, t)) {
        return 0;
    }
    Store(p, pos);
    return 1;
}

// The public vector moves: 0 for a null vector, 1 when already there (fraction untouched), else whether the
// fraction moved reached arrive_at.
template <typename V>
char MoveVectorAtSpeed(V* pos, const V* target, float speed, float* fraction, float arrive_at) {
    if (!pos || !target) {
        return 0;
    }
    float t = 0;
    // An already reached target counts as arrival, but nothing is written to fraction, so a caller
    // that reads it must set it beforehand.
    if (!MoveVector(pos, target, speed, &t)) {
        return 1;
    }
    if (fraction) {
        *fraction = t;
    }
    return t >= arrive_at;
}

// Both steps are given as positive sizes per call, since down_step is subtracted. An overshoot is
// pulled back to the target: 9 moving to 10 by 3 reaches 12, is set to 10 and returns 1. This lets
// the equality test at the top recognise a finished move on later calls.
char ChangeToward(float* v, float target, float up_step, float down_step) {
    if (*v == target) {
        return 1;
    }
    if (*v < target) {
        *v += up_step;
        if (*v >= target) {
            *v = target;
            return 1;
        }
    } else {
        *v -= down_step;
        if (*v <= target) {
            *v = target;
            return 1;
        }
    }
    return 0;
}

}  // namespace

char EngMiscFloatsAreNearlyEqual(float a, float b) { return NearlyEqual(a, b, 0.001f); }

char EngMiscFloatsAreQuiteNearlyEqual(float a, float b) { return NearlyEqual(a, b, 0.1f); }

float* EngMiscKeepInRangeFloat(float* v, float min, float max) {
    if (v) {
        *v = EngMathClamp(*v, min, max);
    }
    return v;
}

int EngMiscGetClosestPowerOf2(unsigned int n) {
    // Below the limit: 2 under 2, then 4 under 6, 8 under 12, and so on (each bound 1.5 times the power),
    // so from 3 up the nearest power wins with ties going up.
    if (n < 2) {
        return 2;
    }
    // 12288 is 1.5 times 8192, the point where the loop below would move on to 16384. With n = 5
    // the loop stays at 4, because 5 is below 4 + 2; with n = 6 it goes on to 8.
    if (n < 12288) {
        unsigned int p = 4;
        while (n >= p + p / 2) {
            p <<= 1;
        }
        return (int)p;
    }
    unsigned int p = 16384;
    // The second test ends the doubling at the top bit. One more shift would make p 0, which stays
    // below n for ever.
    while (p < n && p < 0x80000000u) {
        p <<= 1;
    }
    return (int)p;
}

char EngMiscHasTimeRepeated(double* next, double interval) {
    // A *next of 0 fires on the first call. The following time counts from now, not from the old
    // *next, so a long frame causes one firing instead of a burst: due at 10 with interval 2 but
    // seen at 10.3, it is next due at 12.3.
    if (!next || eng_main_current_time < *next) {
        return 0;
    }
    *next = eng_main_current_time + interval;
    return 1;
}

char EngMiscMoveFloatAtSpeed(float* v, float target, float step) {
    if (!v) {
        return 0;
    }
    return ChangeToward(v, target, step, step);
}

char EngMiscChangeVariableAtSpeedToDesiredAmount(float* v, float target, float step) {
    if (!v) {
        return 1;
    }
    return ChangeToward(v, target, step, step);
}

char EngMiscChangeVariableAtSpeedToDesiredAmount(float* v, float target, float up_step, float down_step) {
    if (!v) {
        return 1;
    }
    return ChangeToward(v, target, up_step, down_step);
}

char EngMiscMoveVectorAtSpeed(_Vector3d* pos, const _Vector3d* target, float speed, float* fraction) {
    return MoveVectorAtSpeed(pos, target, speed, fraction, 1.0f);
}

char EngMiscMoveVectorAtSpeed2(_Vector3d* pos, const _Vector3d* target, float speed, float tolerance) {
    // With tolerance 0.1, a difference of 10 and speed 9.5 the fraction is 0.95, so this reports
    // arrival while pos is still 0.5 short. Only a fraction of 1 puts pos on the target itself.
    return MoveVectorAtSpeed(pos, target, speed, nullptr, 1.0f - tolerance);
}

char EngMiscMoveVectorAtSpeed2D(_Vector2d* pos, const _Vector2d* target, float speed) {
    return MoveVectorAtSpeed(pos, target, speed, nullptr, 1.0f);
}

char EngMiscMoveVectorAtSpeed4D(_Vector4d* pos, const _Vector4d* target, float speed, float* fraction) {
    return MoveVectorAtSpeed(pos, target, speed, fraction, 1.0f);
}

float EngMiscGetSideOfLinePointIsOn2D(const _Vector2d* p, const _Vector2d* a, const _Vector2d* b) {
    if (!p || !a || !b) {
        return 0;
    }
    // This is a 2D cross product. With a = (0, 0) and b = (1, 0), p = (0, 1) gives -1 and p = (0,
    // -1) gives 1. The size grows with the length of a to b, so only the sign compares between
    // lines.
    return (a->y - p->y) * (b->x - a->x) - (a->x - p->x) * (b->y - a->y);
}

float EngMiscGetSideOfLinePointIsOn2DXZ(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b) {
    if (!p || !a || !b) {
        return 0;
    }
    return (a->z - p->z) * (b->x - a->x) - (a->x - p->x) * (b->z - a->z);
}

float EngMiscGetSideOfLinePointIsOn2DPerp(const _Vector2d* p, const _Vector2d* a, const _Vector2d* b) {
    if (!p || !a || !b) {
        return 0;
    }
    // With a = (2, 0), b = (5, 0) and p = (4, 7) the result is 6. It equals the squared length of
    // a to b, here 9, when p is level with b.
    return (p->x - a->x) * (b->x - a->x) + (p->y - a->y) * (b->y - a->y);
}

float EngMiscGetSideOfLinePointIsOn2DPerpXZ(const _Vector3d* p, const _Vector3d* a, const _Vector3d* b) {
    if (!p || !a || !b) {
        return 0;
    }
    return (p->x - a->x) * (b->x - a->x) + (p->z - a->z) * (b->z - a->z);
}

float EngMiscThrobEffect(float* phase, float step, char* cycled) {
    if (cycled) {
        *cycled = 0;
    }
    if (!phase) {
        return 0;
    }
    float old = *phase;
    float now = old + 2.0f * step;
    char wrapped = 1;
    // Subtracting keeps the part of the step that ran past the end, so the rhythm does not slip.
    // One subtraction is enough while step stays below 2 pi.
    if (now >= kFourPi) {
        now -= kFourPi;
    } else if (now < -ENG_MATH_HALF_PI) {
        now += kFourPi;
    } else {
        wrapped = 0;
    }
    *phase = now;
    if (cycled) {
        *cycled = wrapped || now < old || (old < ENG_MATH_TWO_PI && now >= ENG_MATH_TWO_PI);
    }
    // The shift by three half pi starts the pulse at its lowest point: phase 0 gives 0, pi gives 1
    // and 2 pi gives 0 again.
    return (std::sin(now + ENG_MATH_THREE_HALF_PI) + 1.0f) * 0.5f;
}

char EngMiscUpdateBlendVar(_EngMiscBlendVar* var) {
    if (!var) {
        return 0;
    }
    float f = var->speed_factor > 0 ? var->speed_factor : 1.0f;
    double now = eng_main_current_time;
    // At most one state change happens per call, so even a wait of 0 takes frames to pass through.
    // A state outside 0 to 6 leaves the value where it is.
    switch (var->state) {
        case 0:
            var->value = var->start_value;
            var->next_time = now;
            var->state = 1;
            break;
        case 1:
            var->next_time = now + var->first_wait / f;
            var->state = 2;
            break;
        case 2:
            if (now > var->next_time) {
                var->state = 3;
            }
            break;
        case 3:
            // Despite its name, eng_main_frames_per_second is the length of a frame in seconds;
            // the EngProgram constructor starts it at 1/60. A rise_speed of 30 with f = 1
            // therefore adds 0.5 per frame at that length.
            var->value += f * var->rise_speed * eng_main_frames_per_second;
            if (var->value >= var->high_value) {
                var->value = var->high_value;
                var->next_time = now + var->high_wait / f;
                var->state = 4;
            }
            break;
        case 4:
            if (now > var->next_time) {
                var->state = 5;
            }
            break;
        case 5:
            var->value -= f * var->fall_speed * eng_main_frames_per_second;
            if (var->value <= var->low_value) {
                var->value = var->low_value;
                var->next_time = now + var->low_wait / f;
                var->state = 6;
            }
            break;
        case 6:
            if (now > var->next_time) {
                // The cycle goes back to state 1, not 0, so start_value is used only once. Later
                // cycles begin at low_value and go through first_wait again after low_wait.
                var->state = 1;
                return 1;
            }
            break;
        default:
            break;
    }
    return 0;
}

float EngMiscSetupChangeVarFloat(double min_pause, double max_pause, float min, float max, char random_sign,
                                 char angle_mode, float angle_step, float min_speed, float max_speed,
                                 char random_start, _EngMiscChangeVarFloat2* var) {
    if (!var) {
        return 0;
    }
    // Both parameter checks only report; the record is still filled in and marked as set up.
    if (random_sign && angle_mode) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Sign and angle specified");
    }
    if (!angle_mode && angle_step != 0) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Parameter Error");
    }
    var->min_pause = min_pause;
    var->max_pause = max_pause;
    var->min = min;
    var->max = max;
    var->random_sign = random_sign;
    var->angle_mode = angle_mode ? 1.0f : 0.0f;
    var->angle_step = angle_step;
    var->min_speed = min_speed;
    var->max_speed = max_speed;
    // Without random_start the value already in the record is kept, so the caller must have set
    // it.
    if (random_start) {
        var->value = EngMiscRandRangeFloat(min, max, random_sign);
    }
    var->next_move_time = 0;
    var->moving = 0;
    var->setup = 1;
    return var->value;
}

namespace {

void ChooseNextTarget(_EngMiscChangeVarFloat2* var) {
    if (var->angle_mode != 0 && var->angle_step != 0) {
        float target = var->value + EngMiscRandFloat(var->angle_step, 1);
        if (target < 0) {
            target += ENG_MATH_HALF_PI;
        } else if (target >= ENG_MATH_HALF_PI) {
            target -= ENG_MATH_HALF_PI;
        }
        var->target = EngMathClamp(target, var->min, var->max);
    } else {
        var->target = EngMiscRandRangeFloat(var->min, var->max, var->random_sign);
    }
    if (var->angle_mode != 0 && std::fabs(var->value - var->target) > ENG_MATH_PI) {
        var->value += var->target > var->value ? ENG_MATH_HALF_PI : -ENG_MATH_HALF_PI;
    }
    // Each move draws its own speed. A drawn speed of 0 would never reach a different target, and
    // moving would stay set, so min_speed needs to be above 0.
    var->speed = EngMiscRandRangeFloat(var->min_speed, var->max_speed, 0);
    var->moving = 1;
}

}  // namespace

float EngMiscChangeVarFloatTick(_EngMiscChangeVarFloat2* var) {
    if (!var || !eng_main_device) {
        return 0;
    }
    if (!var->setup) {
        DebugErrorAlt(__PRETTY_FUNCTION__, "Var not setup");
        return 0;
    }
    double now = eng_main_current_time;
    // Each call does one thing: move, start a pause, or end a pause by choosing a target. After a
    // choice the value first changes on the next call.
    if (var->moving) {
        float step = var->speed * eng_main_frames_per_second;
        if (ChangeToward(&var->value, var->target, step, step)) {
            var->moving = 0;
        }
    } else if (var->next_move_time == 0) {
        var->next_move_time = now + EngMiscRandRangeDouble(var->min_pause, var->max_pause, 0);
    } else if (now >= var->next_move_time) {
        // Zero means that no pause is running, so clearing it here makes the tick after arrival
        // draw a new pause.
        var->next_move_time = 0;
        ChooseNextTarget(var);
    }
    return var->value;
}
