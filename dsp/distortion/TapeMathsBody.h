// Included by TapeMaths.cpp inside a namespace of its own once for each instruction set,
// after <cstring>: the polynomials over D, a double or a register of doubles with +, -,
// *, / and a constructor from a double. No include guard on purpose.

// sin d for |d| <= pi/2 + 1e-7: the odd Taylor polynomial to d^17, Horner in d^2; the
// omitted part is below 4.5e-14.
template <typename D>
inline D sinPolynomial (D d) noexcept
{
    const auto d2 = d * d;
    auto p = D (2.8114572543455207632e-15); // 1/17!
    p = p * d2 + D (-7.6471637318198164759e-13); // -1/15!
    p = p * d2 + D (1.6059043836821614599e-10); // 1/13!
    p = p * d2 + D (-2.5052108385441718775e-8); // -1/11!
    p = p * d2 + D (2.7557319223985890653e-6); // 1/9!
    p = p * d2 + D (-1.9841269841269841270e-4); // -1/7!
    p = p * d2 + D (8.3333333333333333333e-3); // 1/5!
    p = p * d2 + D (-1.6666666666666666667e-1); // -1/3!
    return d + d * d2 * p;
}

// ln (m 2^e) for m in [sqrt(1/2), sqrt(2)): ln m = 2 atanh z with z = (m - 1) / (m + 1),
// |z| <= 0.1716, the odd series to z^15; the omitted part is below 4e-14 of ln m.
template <typename D>
inline D logPolynomial (D m, D e) noexcept
{
    const auto f = m - D (1.0);
    const auto z = f / (f + D (2.0));
    const auto z2 = z * z;
    auto p = D (1.0 / 15.0);
    p = p * z2 + D (1.0 / 13.0);
    p = p * z2 + D (1.0 / 11.0);
    p = p * z2 + D (1.0 / 9.0);
    p = p * z2 + D (1.0 / 7.0);
    p = p * z2 + D (1.0 / 5.0);
    p = p * z2 + D (1.0 / 3.0);
    const auto r = z + z * z2 * p;
    return e * D (0.69314718055994530942) + (r + r);
}

// The float x = m 2^e split with m in [sqrt(1/2), sqrt(2)), from the bits (x positive,
// normal): the exponent e and the bits of m.
constexpr unsigned int bitsOfRootHalf = 0x3f3504f3u;

// step (p) for p at every four values of the array; a last partial four runs on a copy
// padded with a value of the domain.
template <typename Step>
inline void inFours (float* values, int count, float pad, Step step) noexcept
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
        step (values + i);
    if (i < count)
    {
        float four[4] = { pad, pad, pad, pad };
        const auto bytes = sizeof (float) * (size_t) (count - i);
        std::memcpy (four, values + i, bytes);
        step (four);
        std::memcpy (values + i, four, bytes);
    }
}
