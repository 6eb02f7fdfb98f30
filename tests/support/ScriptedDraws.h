#pragma once

#include <QVector>
#include <functional>
#include <memory>

namespace testsupport {

// Random draws as a test writes them: the listed values in order, then the fallback value for as
// long as more are asked for. Counts every draw. Copies share one script, so that the source given
// to the code under test and the test's own object agree.
class ScriptedDraws {
public:
    explicit ScriptedDraws(QVector<double> draws = {}, double fallback = 0.1)
        : m_script(std::make_shared<Script>(Script{std::move(draws), fallback})) {}

    // Values to give next, after the listed ones not yet given.
    void add(const QVector<double>& draws) { m_script->draws += draws; }
    // How many draws have been made.
    int count() const { return m_script->given; }
    // Listed values not yet given.
    int left() const { return static_cast<int>(m_script->draws.size()) - m_script->taken; }

    std::function<double()> source() const {
        return [script = m_script] {
            ++script->given;
            return script->taken < script->draws.size() ? script->draws[script->taken++] : script->fallback;
        };
    }

private:
    struct Script {
        QVector<double> draws;
        double fallback;
        int taken = 0;
        int given = 0;
    };
    std::shared_ptr<Script> m_script;
};

// A draw whose coin (rounded tenfold, halves to even) is even: neighbours are swapped.
constexpr double Swap = 0.0;
// A draw whose coin is odd: neighbours stay.
constexpr double Keep = 0.1;

} // namespace testsupport
