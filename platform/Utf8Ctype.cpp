/*
 * Gives the calling thread a copy of its locale with UTF-8 character types, and puts the previous
 * one back on destruction.
 */
#include "Utf8Ctype.h"

namespace platform {

Utf8Ctype::Utf8Ctype() {
    const locale_t current = duplocale(uselocale(nullptr));
    if (!current)
        return;
    m_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", current);
    if (!m_utf8) {
        // A failed newlocale leaves its base alone, so the copy still has to be freed here.
        freelocale(current);
        return;
    }
    m_previous = uselocale(m_utf8);
}

Utf8Ctype::~Utf8Ctype() {
    if (!m_utf8)
        return;
    uselocale(m_previous);
    freelocale(m_utf8);
}

} // namespace platform
