#pragma once

#include <QList>
#include <QtGlobal>

#include <numeric>

namespace pg::bench {

// A seeded source of numbers that gives the same sequence on every machine and compiler: the
// standard distributions are free to differ between libraries, so the generator draws from
// this instead (SplitMix64).
class Random
{
public:
    explicit Random(quint64 seed)
        : m_state(seed)
    { }

    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // 0 .. count - 1.
    int below(int count) { return count <= 1 ? 0 : int(next() % quint64(count)); }
    // low .. high, both included.
    int between(int low, int high) { return low + below(high - low + 1); }
    bool percent(int chance) { return below(100) < chance; }

    template <typename T> const T& pick(const QList<T>& values) { return values.at(below(int(values.size()))); }

    // An index into `weights`, each index as likely as its weight.
    int weighted(const QList<int>& weights)
    {
        int draw = below(std::accumulate(weights.cbegin(), weights.cend(), 0));
        for (int i = 0; i < weights.size(); ++i) {
            if (draw < weights.at(i))
                return i;
            draw -= weights.at(i);
        }
        return int(weights.size()) - 1;
    }

private:
    quint64 m_state;
};

} // namespace pg::bench
