// The value type of the evaluation's coefficient trace (not used outside
// src/eval): a score together with the linear form in the weights that it
// was computed from.
//
// The traced evaluation runs the evaluation's own code with this type in
// place of int for every sum that weights go into.  A weight read gives its
// value and the form "1 x that weight"; sums, differences and products with
// counts carry the form along; a division by a count divides the form as a
// real number, while the value is divided as the evaluation divides it (in
// whole numbers, towards zero).  So at the end the value is exactly the
// evaluation's score and
//
//     constant + sum of coef x weight
//
// is the same score without the rounding of the divisions, which `error`
// bounds.  What decides the evaluation's branches never reads a weight (see
// policy.h), so the form is the same for every record: its coefficients are
// the exact gradient of the evaluation's linear part.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "eval/weights.h"

struct tlin {
    // Room for the terms of one evaluation: a sum that fills it is merged
    // first (equal weights added up); an evaluation touches a few hundred
    // different weights at most.
    static constexpr int cap = 768;

    int32_t value = 0;
    double constant = 0;
    double error = 0;
    int n = 0;
    bool overflow = false;  // more different weights than cap (never seen)
    uint16_t id[cap];
    float coef[cap];

    tlin() = default;
    tlin(int32_t v) : value(v), constant(v) {}
    static tlin weight(int which, int32_t v) {
        tlin t;
        t.value = v;
        t.n = 1;
        t.id[0] = static_cast<uint16_t>(which);
        t.coef[0] = 1.0f;
        return t;
    }
    tlin(const tlin &o) { *this = o; }
    tlin &operator=(const tlin &o) {
        if (this == &o)
            return *this;
        value = o.value;
        constant = o.constant;
        error = o.error;
        n = o.n;
        overflow = o.overflow;
        for (int i = 0; i < n; i++) {
            id[i] = o.id[i];
            coef[i] = o.coef[i];
        }
        return *this;
    }

    // Add equal weights up and drop the ones that cancel (sorted by weight).
    void merge() {
        for (int i = 1; i < n; i++) {
            const uint16_t k = id[i];
            const float c = coef[i];
            int j = i - 1;
            while (j >= 0 && id[j] > k) {
                id[j + 1] = id[j];
                coef[j + 1] = coef[j];
                j--;
            }
            id[j + 1] = k;
            coef[j + 1] = c;
        }
        int m = 0;
        for (int i = 0; i < n; i++) {
            if (m > 0 && id[m - 1] == id[i]) {
                coef[m - 1] += coef[i];
            } else {
                id[m] = id[i];
                coef[m] = coef[i];
                m++;
            }
        }
        n = 0;
        for (int i = 0; i < m; i++)
            if (coef[i] != 0.0f) {
                id[n] = id[i];
                coef[n] = coef[i];
                n++;
            }
    }

    void add_terms(const tlin &o, float scale) {
        overflow = overflow || o.overflow;
        for (int i = 0; i < o.n; i++) {
            if (n == cap) {
                merge();
                if (n == cap) {
                    overflow = true;
                    return;
                }
            }
            id[n] = o.id[i];
            coef[n] = o.coef[i] * scale;
            n++;
        }
    }

    tlin &operator+=(const tlin &o) {
        value += o.value;
        constant += o.constant;
        error += o.error;
        add_terms(o, 1.0f);
        return *this;
    }
    tlin &operator-=(const tlin &o) {
        value -= o.value;
        constant -= o.constant;
        error += o.error;
        add_terms(o, -1.0f);
        return *this;
    }
    tlin &operator+=(int32_t k) {
        value += k;
        constant += k;
        return *this;
    }
    tlin &operator-=(int32_t k) {
        value -= k;
        constant -= k;
        return *this;
    }
    tlin &operator*=(int32_t k) {
        value *= k;
        constant *= k;
        error *= abs(k);
        for (int i = 0; i < n; i++)
            coef[i] *= static_cast<float>(k);
        return *this;
    }
    // Division towards zero: the value as the evaluation divides, the form
    // as a real number; the remainder dropped is added to the error bound.
    tlin &operator/=(int32_t k) {
        const int32_t r = value % k;
        value /= k;
        constant /= k;
        error = error / abs(k) + static_cast<double>(abs(r)) / abs(k);
        for (int i = 0; i < n; i++)
            coef[i] /= static_cast<float>(k);
        return *this;
    }
};

inline tlin operator+(tlin a, const tlin &b) {
    return a += b;
}
inline tlin operator-(tlin a, const tlin &b) {
    return a -= b;
}
inline tlin operator+(tlin a, int32_t k) {
    return a += k;
}
inline tlin operator+(int32_t k, tlin a) {
    return a += k;
}
inline tlin operator-(tlin a, int32_t k) {
    return a -= k;
}
inline tlin operator-(int32_t k, const tlin &a) {
    tlin t(k);
    return t -= a;
}
inline tlin operator-(tlin a) {
    return a *= -1;
}
inline tlin operator*(tlin a, int32_t k) {
    return a *= k;
}
inline tlin operator*(int32_t k, tlin a) {
    return a *= k;
}
inline tlin operator/(tlin a, int32_t k) {
    return a /= k;
}

// The integer value of a score of either type (for the breakdown lines).
inline int32_t ival(int32_t v) {
    return v;
}
inline int32_t ival(const tlin &v) {
    return v.value;
}
