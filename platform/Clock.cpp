#include "Clock.h"

namespace platform {

namespace {

QDateTime& fixedTime() {
    static QDateTime at;
    return at;
}

} // namespace

QDateTime Clock::now() {
    return fixedTime().isValid() ? fixedTime() : QDateTime::currentDateTime();
}

void Clock::fix(const QDateTime& at) {
    fixedTime() = at;
}

} // namespace platform
