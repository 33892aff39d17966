#include "Basalt/source/lang/Exception.h"

namespace lang
{
Throwable::Throwable(const Format& format) : m_Format(format), m_Message(format.format())
{
}
} // namespace lang
