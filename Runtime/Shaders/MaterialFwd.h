#pragma once
// The engine material named without its definition. Code outside the engine namespace
// keeps naming it Material through the using-declaration.

namespace Zozez
{
class Material;
}
using Zozez::Material;
