#include "Basalt/source/lang/Property.h"

namespace lang
{
template class Property<bool>;
template class Property<char>;
template class Property<signed char>;
template class Property<unsigned char>;
template class Property<short>;
template class Property<unsigned short>;
template class Property<int>;
template class Property<unsigned int>;
template class Property<long>;
template class Property<unsigned long>;
template class Property<long long>;
template class Property<unsigned long long>;
template class Property<float>;
template class Property<double>;
template class Property<long double>;
template class Property<std::string>;
template class Property<std::vector<std::string>>;
} // namespace lang
