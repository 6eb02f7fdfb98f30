/*
 * Writes the course's schedule, as held in the shared state, to a file named after the course code
 * under the course root. Preparing and putting in place are separate steps, so that the schedule
 * clear can hold a prepared file until its records are cleared.
 */
#include "ScheduleFile.h"
#include "frmMain.h"
#include "mdlCommon.h"

namespace {

// The course code names a file in the product folder: it must not lead anywhere else.
bool isPlainFileName(const QString& code) {
    return !code.isEmpty() && code != QLatin1String(".") && code != QLatin1String("..") &&
           !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\'));
}

} // namespace

std::unique_ptr<platform::PreparedFile> frmMain::PrepareScheduleSetFile() {
    const mdlCommon::SharedState& state = mdlCommon::State;
    if (!isPlainFileName(state.CourseCode))
        return nullptr;
    const ScheduleFile::CourseSchedule schedule{state.CourseRootId, state.CourseTitle,   state.ScheduleLabel,
                                                state.ScheduleDays, state.ScheduleStart, state.ScheduleEnd};
    return ScheduleFile::prepare(
        mdlCommon::CourseRoot() + QLatin1Char('/') + state.CourseCode + QStringLiteral(".wox"), schedule);
}

bool frmMain::WriteScheduleSetFile() {
    const std::unique_ptr<platform::PreparedFile> file = PrepareScheduleSetFile();
    // A null file, as for an empty course code, gives false.
    return file && file->putInPlace();
}
