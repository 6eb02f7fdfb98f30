#pragma once

#include <QString>
#include <optional>

// The user manual of the info tab: a page of the maker's web site, or, in an installation that
// names no web site, a page of the program's own that tells the learner so.
namespace ManualPage {

// The online manual's address on the site; none when the setting holds no web address (empty, or a
// script or a local file, which would run or open inside the main view).
std::optional<QString> Address(const QString& webSiteUrl);

// The page shown in its place: the program's notice that no web site is set.
QString NoSitePage();

} // namespace ManualPage
