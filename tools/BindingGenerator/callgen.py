#!/usr/bin/env python3
"""Writes the engine's internal calls from their table (bindings/Engine.calls).

Outputs, all into the build tree:
  bindings/engine/<Area>Calls.inc   per area: the forwarders, the checks that every hand-written
                                    body has the table's signature, and the area's registrars;
                                    included at the end of bindings/engine/<Area>Bindings.cpp
  bindings/engine/EngineCallAreas.h the areas in their registration order
  bindings/engine/EngineCallLayouts.cpp
                                    the structures both sides pass, checked to have one layout
  managed/engine/calls/<Area>Calls.h      per area: the managed side's declarations, one
                                          function per call (namespace ZozezEngine::Calls)
  managed/engine/calls/EngineCalls.cpp, EngineCalls<n>.cpp
                                    their definitions, each resolving its call's full name
                                    once (shared out over SOURCE_PARTS files)

usage: callgen.py <table> <output folder>
       callgen.py --check-sites <stamp file> <managed source folder> ...
The second form searches the managed sources for call sites that name a call by hand
(ZZ_ENGINE_CALL, or an engine call's name as a string literal): each one fails the run, since
such a site escapes the table's checks; without any it writes the stamp file.
"""

import os
import re
import sys

from bindtable import DescriptionError, parse_attrs, part_name, read_rows, split_params, split_parts, write

SOURCE_PARTS = 3

# name: (native type, managed type, resolution type)
SCALARS = {
    "int": ("int32_t", "int32_t", "System.Int32"),
    "uint": ("uint32_t", "uint32_t", "System.UInt32"),
    "long": ("int64_t", "int64_t", "System.Int64"),
    "ulong": ("uint64_t", "uint64_t", "System.UInt64"),
    "float": ("float", "float", "System.Single"),
    "double": ("double", "double", "System.Double"),
    "bool": ("bool", "bool", "System.Boolean"),
    "bool32": ("int32_t", "int32_t", "System.Boolean"),
    "char": ("int32_t", "int32_t", "System.Char"),
    "byte": ("uint8_t", "uint8_t", "System.Byte"),
    "IntPtr": ("void*", "void*", "System.IntPtr"),
    "intptr": ("intptr_t", "intptr_t", "System.IntPtr"),
    "string": ("ScriptingStringPtr", "System::String*", "System.String"),
}

# The core library's classes, declared by the runtime as structures; most of them by its light
# header of forward declarations.
SYSTEM_STRUCTS = {"System.Object", "System.String", "System.Array", "System.Exception", "System.Delegate",
                  "System.MulticastDelegate", "System.Type"}
RUNTIME_DECLARED = SYSTEM_STRUCTS - {"System.Type"}

HEADER = "// Written by tools/BindingGenerator/callgen.py from bindings/Engine.calls; do not edit."


# ---------------------------------------------------------------------------------------------
# Model


class ValueType:
    def __init__(self, name, native, managed, header, where):
        self.name, self.native, self.managed, self.header, self.where = name, native, managed, header, where


class ObjectType:
    """A managed class that calls take or return: its engine class or conversion, if any."""

    def __init__(self, full, native, via, where):
        self.full, self.native, self.via, self.where = full, native, via, where
        self.short = re.split(r"[./]", full)[-1]
        namespace = full.split("/")[0].rsplit(".", 1)[0] if "." in full else ""
        self.cpp = "::".join(namespace.split(".") + [self.short]) if namespace else self.short
        self.struct = full in SYSTEM_STRUCTS
        self.kind = None
        # Declared by the runtime's light header (platform/runtime/ManagedTypes.h) or elsewhere.
        self.declared = full in RUNTIME_DECLARED


class Type:
    """kind: void, scalar, object, value, enum, array; mode: "", "ref" or "out"."""

    def __init__(self, kind, name, mode="", optional=False, element=None, native_as=None):
        self.kind, self.name, self.mode, self.optional = kind, name, mode, optional
        self.element, self.native_as = element, native_as


class Param:
    def __init__(self, type_, name):
        self.type, self.name = type_, name


class Call:
    def __init__(self, klass, kind, result, member, params, expr, body, where):
        self.klass, self.kind, self.result, self.member = klass, kind, result, member
        self.params, self.expr, self.body, self.where = params, expr, body, where

    @property
    def registered(self):
        return f"{self.klass.full}::{self.member}"

    @property
    def ident(self):
        return f"{self.klass.type.short}_{self.member.replace('.', '')}"


class Klass:
    def __init__(self, type_, value, area, where):
        self.type, self.value, self.area, self.where = type_, value, area, where
        self.calls = []

    @property
    def full(self):
        return self.type.full


class Area:
    def __init__(self, name, where):
        self.name, self.where = name, where
        self.includes = []
        self.classes = []

    def calls(self):
        return [c for k in self.classes for c in k.calls]


class Table:
    def __init__(self):
        self.values = {}
        self.objects = {}
        self.areas = []

    def object(self, name, where):
        """The class a type name stands for: a short name of a described class, else a full name
        (a name without dots is one of the ZozezEngine namespace)."""
        if "." not in name:
            for o in self.objects.values():
                if o.short == name and o.where is not None:
                    return o
        full = name if "." in name else f"ZozezEngine.{name}"
        if full not in self.objects:
            self.objects[full] = ObjectType(full, None, None, None)
        return self.objects[full]


# ---------------------------------------------------------------------------------------------
# Parsing


ROW_RE = re.compile(r"(method|static)\s+(\S+(?:\s+as\s+\S+)?)\s+([\w.]+)\(")


def parse_row(text):
    """(kind, result, member, params, expression, body, finalizer) of a call row, or None."""
    finalizer = text.endswith(" [finalizer]")
    if finalizer:
        text = text[:-len(" [finalizer]")].rstrip()
    m = ROW_RE.match(text)
    if not m:
        return None
    depth, i = 1, m.end()
    while i < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
    if depth:
        return None
    params, rest = text[m.end():i - 1], text[i:].strip()
    tail = re.fullmatch(r"=\s*(.+)|by\s+(\S+)|", rest)
    if tail is None:
        return None
    return m.group(1), m.group(2), m.group(3), params, tail.group(1), tail.group(2), finalizer


def parse_type(table, text, where, result=False):
    m = re.fullmatch(r"(?:(ref|out)\s+)?(enum<([\w.]+)>|[\w./]+)(\?)?(\[\])?(?:\s+as\s+(\S+))?", text.strip())
    if not m:
        raise DescriptionError(f"{where}: bad type '{text}'")
    mode, name, enum_name, optional, array, native_as = m.groups()
    mode = mode or ""
    if result and mode:
        raise DescriptionError(f"{where}: a result is not passed by reference")
    if enum_name:
        t = Type("enum", enum_name if "." in enum_name else f"ZozezEngine.{enum_name}")
    elif name == "void":
        if not result or array:
            raise DescriptionError(f"{where}: void is only a result")
        t = Type("void", "void")
    elif name in SCALARS:
        t = Type("scalar", name)
    elif name in table.values:
        t = Type("value", name)
    else:
        t = Type("object", table.object(name, where))
    if array:
        if mode:
            raise DescriptionError(f"{where}: an array is not passed by reference")
        t = Type("array", t.name, element=t)
    if optional:
        if t.kind != "object":
            raise DescriptionError(f"{where}: only a class reference is optional ('{text}')")
        t.optional = True
    if mode:
        if t.kind not in ("value", "scalar") or name == "string":
            raise DescriptionError(f"{where}: only structures and numbers pass by reference ('{text}')")
        t.mode = mode
    if t.kind == "value" and table.values[name].native is None and not native_as:
        raise DescriptionError(f"{where}: {name} has no native type (it is only an array element)")
    if native_as:
        if t.kind != "value":
            raise DescriptionError(f"{where}: 'as' names the native form of a structure ('{text}')")
        t.native_as = native_as
    return t


def parse(path):
    table = Table()
    # Classes first, so that a short name finds its class wherever the class is described.
    for where, indented, text in read_rows(path):
        words = text.split(None, 1)
        if indented or words[0] not in ("object", "class") or len(words) < 2:
            continue
        m = re.fullmatch(r"([\w./]+)(.*)", words[1])
        if not m:
            raise DescriptionError(f"{where}: bad {words[0]} row")
        attrs = parse_attrs(m.group(2))
        unknown = set(attrs) - {"native", "via", "value", "managed"}
        if unknown:
            raise DescriptionError(f"{where}: unknown attribute {sorted(unknown)[0]}")
        full = m.group(1) if "." in m.group(1) else f"ZozezEngine.{m.group(1)}"
        if attrs.get("native") and attrs.get("via"):
            raise DescriptionError(f"{where}: {full} has both native= and via=")
        known = table.objects.get(full)
        if known is not None:
            # A class whose calls fall in several areas has a row in each, converted alike.
            same = (known.native, known.via) == (attrs.get("native"), attrs.get("via"))
            if words[0] == "object" or known.kind == "object" or not same:
                raise DescriptionError(f"{where}: {full} is described twice (first at {known.where})")
            continue
        table.objects[full] = ObjectType(full, attrs.get("native"), attrs.get("via"), where)
        table.objects[full].kind = words[0]
        if "managed" in attrs:
            if words[0] != "object":
                raise DescriptionError(f"{where}: only an object row names another managed type")
            table.objects[full].cpp = attrs["managed"]
            table.objects[full].declared = True
    area = None
    klass = None
    seen = {}
    idents = {}
    for where, indented, text in read_rows(path):
        if indented:
            if klass is None:
                raise DescriptionError(f"{where}: call outside a class")
            row = parse_row(text)
            if row is None:
                raise DescriptionError(f"{where}: bad call row '{text}'")
            kind, result, member, params, expr, body, finalizer = row
            if (expr is None) == (body is None):
                raise DescriptionError(f"{where}: a call either forwards ('= <expression>') or names its body "
                                       f"('by <function>')")
            parsed = []
            for part in split_params(params):
                pm = re.fullmatch(r"(.+?)\s+(\w+)(\s+as\s+\S+)?", part)
                if not pm:
                    raise DescriptionError(f"{where}: bad parameter '{part}'")
                parsed.append(Param(parse_type(table, pm.group(1) + (pm.group(3) or ""), where), pm.group(2)))
            names = [p.name for p in parsed] + (["self"] if kind == "method" else [])
            if len(set(names)) != len(names):
                raise DescriptionError(f"{where}: a parameter name is used twice")
            call = Call(klass, kind, parse_type(table, result, where, result=True), member, parsed,
                        expr.strip() if expr else None, body, where)
            call.finalizer = finalizer
            if finalizer and call.result.kind != "void":
                raise DescriptionError(f"{where}: a call made from finalizers returns nothing")
            if call.registered in seen:
                raise DescriptionError(f"{where}: {call.registered} is registered twice (first at {seen[call.registered]})")
            seen[call.registered] = where
            if call.ident in idents:
                raise DescriptionError(f"{where}: {call.ident} names two calls (first at {idents[call.ident]})")
            idents[call.ident] = where
            klass.calls.append(call)
            continue
        klass = None
        words = text.split(None, 1)
        keyword, rest = words[0], (words[1] if len(words) > 1 else "")
        if keyword == "value":
            m = re.fullmatch(r"(\w+)(?:\s+(.*))?", rest)
            if not m:
                raise DescriptionError(f"{where}: value rows are 'value <Name> native=<type> [managed=<type>] "
                                       f"[header=\"<header>\"]'")
            attrs = parse_attrs(m.group(2) or "")
            if m.group(1) in table.values:
                raise DescriptionError(f"{where}: value {m.group(1)} is described twice")
            table.values[m.group(1)] = ValueType(m.group(1), attrs.get("native"), attrs.get("managed", m.group(1)),
                                                 attrs.get("header"), where)
            table.values[m.group(1)].native_header = attrs.get("nativeheader")
            unknown = set(attrs) - {"native", "managed", "header", "nativeheader"}
            if unknown:
                raise DescriptionError(f"{where}: unknown attribute {sorted(unknown)[0]}")
            if attrs.get("nativeheader") and not (attrs.get("header") and attrs.get("native")):
                raise DescriptionError(f"{where}: a layout is checked between two headers: give both")
        elif keyword in ("object", "class"):
            full = rest.split()[0] if "." in rest.split()[0] else f"ZozezEngine.{rest.split()[0]}"
            if keyword == "class":
                if area is None:
                    raise DescriptionError(f"{where}: class outside an area")
                value = "value" in parse_attrs(rest)
                if value and full.split(".")[-1] not in table.values:
                    raise DescriptionError(f"{where}: {full} is no described value")
                if any(k.full == full for k in area.classes):
                    raise DescriptionError(f"{where}: class {full} is described twice in area {area.name}")
                klass = Klass(table.objects[full], value, area, where)
                area.classes.append(klass)
        elif keyword == "area":
            if not re.fullmatch(r"\w+", rest):
                raise DescriptionError(f"{where}: area rows are 'area <Name>'")
            if any(a.name == rest for a in table.areas):
                raise DescriptionError(f"{where}: area {rest} is described twice")
            area = Area(rest, where)
            table.areas.append(area)
        elif keyword == "include":
            if area is None:
                raise DescriptionError(f"{where}: include outside an area")
            area.includes.append(rest.strip().strip('"'))
        else:
            raise DescriptionError(f"{where}: unknown row '{text}'")
    check(table)
    return table


IDENT_RE = re.compile(r"\b[A-Za-z_]\w*\b")


def check(table):
    for area in table.areas:
        for call in area.calls():
            for p in call.params:
                if p.type.kind == "object" and p.type.optional and p.type.name.via:
                    raise DescriptionError(f"{call.where}: {p.name}: a class converted by via= is not optional")
            if call.expr == "{}" and call.result.kind != "void":
                raise DescriptionError(f"{call.where}: a call that does nothing returns nothing")
            if call.expr is not None:
                used = set(IDENT_RE.findall(re.sub(r'"(?:[^"\\]|\\.)*"', '""', call.expr)))
                for p in call.params:
                    if p.type.mode == "out" and p.name not in used:
                        raise DescriptionError(f"{call.where}: the forwarder does not write {p.name}")


# ---------------------------------------------------------------------------------------------
# Types on the two sides


def native_of(table, t):
    if t.kind == "void":
        return "void"
    if t.kind == "scalar":
        base = SCALARS[t.name][0]
    elif t.kind == "object":
        base = "ScriptingObjectPtr"
    elif t.kind == "array":
        base = "ScriptingArrayPtr"
    elif t.kind == "enum":
        base = "int32_t"
    else:
        base = t.native_as or table.values[t.name].native
    if t.mode == "ref":
        return f"const {base}*"
    if t.mode == "out":
        return f"{base}*"
    return base


def managed_element(table, t):
    if t.kind == "scalar":
        return SCALARS[t.name][1]
    if t.kind == "object":
        return f"{t.name.cpp}*"
    if t.kind == "enum":
        return "int32_t"
    if t.kind == "value":
        return table.values[t.name].managed
    return "void"


def managed_of(table, t):
    if t.kind == "array":
        return f"Managed::Array<{managed_element(table, t.element)}>*"
    base = managed_element(table, t)
    if t.mode == "ref":
        return f"const {base}*"
    return f"{base}*" if t.mode else base


def resolution_of(t):
    if t.kind == "scalar":
        name = SCALARS[t.name][2]
    elif t.kind == "object":
        name = t.name.full
    elif t.kind == "enum":
        name = t.name
    elif t.kind == "array":
        return resolution_of(t.element) + "[]"
    else:
        name = f"ZozezEngine.{t.name}"
    return name + ("&" if t.mode else "")


def self_type(call):
    k = call.klass
    if k.value:
        return Type("value", k.full.split(".")[-1], mode="ref")
    return Type("object", k.type)


def all_params(call):
    """The parameters as both sides pass them: an instance call's object first."""
    own = [Param(self_type(call), "self")] if call.kind == "method" else []
    return own + call.params


def resolution_name(call):
    return f"{call.registered}({','.join(resolution_of(p.type) for p in call.params)})"


def native_signature(table, call):
    return f"{native_of(table, call.result)} (*)({', '.join(native_of(table, p.type) for p in all_params(call))})"


def managed_signature(table, call):
    return f"{managed_of(table, call.result)} (*)({', '.join(managed_of(table, p.type) for p in all_params(call))})"


# ---------------------------------------------------------------------------------------------
# Native side


def forwarder(table, call):
    """A call's forwarder: the parameters converted as their types say, then the expression."""
    expr = call.expr
    used = set(IDENT_RE.findall(re.sub(r'"(?:[^"\\]|\\.)*"', '""', expr)))
    params, lines = [], []
    for p in all_params(call):
        t = p.type
        native = native_of(table, t)
        raw = f"{p.name}_"
        is_used = p.name in used
        if t.kind == "object" and (t.name.native or t.name.via):
            if t.name.via:
                convert = f"{t.name.via}({raw})"
                declared = f"auto& {p.name} = "
            elif t.optional:
                convert = f"ScriptingObjectToNative<{t.name.native}>({raw})"
                declared = f"{t.name.native}* {p.name} = "
            else:
                convert = f"ScriptingObjectToNativeChecked<{t.name.native}>({raw})"
                declared = f"{t.name.native}& {p.name} = "
            if is_used:
                lines.append(f"{declared}{convert};")
            elif not t.optional:
                lines.append(f"{convert};")
            params.append(f"{native} {raw}" if is_used or not t.optional else native)
        elif t.kind == "scalar" and t.name == "string" and is_used:
            lines.append(f"const std::string {p.name} = MonoStringToCpp({raw});")
            params.append(f"{native} {raw}")
        elif t.mode and is_used:
            base = native[len("const "):-1] if t.mode == "ref" else native[:-1]
            lines.append(f"{'const ' if t.mode == 'ref' else ''}{base}& {p.name} = *{raw};")
            params.append(f"{native} {raw}")
        else:
            params.append(f"{native} {p.name}" if is_used else native)
    kind = call.result.kind
    if expr == "{}":
        pass
    elif kind == "void":
        lines.append(f"{expr};")
    elif kind == "object":
        lines.append(f"return ScriptingWrapperFor({expr});")
    elif kind == "scalar" and call.result.name == "string":
        lines.append(f"return scripting_string_new({expr});")
    else:
        lines.append(f"return {expr};")
    if not lines:
        return f"{native_of(table, call.result)} {forward_name(call)}({', '.join(params)})\n{{\n}}"
    body = "\n".join("    " + line for line in lines)
    return f"{native_of(table, call.result)} {forward_name(call)}({', '.join(params)})\n{{\n{body}\n}}"


def forward_name(call):
    return f"Forward_{call.ident}"


def registered_function(call):
    return forward_name(call) if call.expr is not None else call.body


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit_area(table, area, out):
    upper = area.name.upper()
    lines = [HEADER,
             f"// The {area.name} area: its forwarders, the checks of its hand-written bodies and its registrars.",
             "// Included at the end of bindings/engine/" + area.name + "Bindings.cpp.", ""]
    lines += [f'#include "{h}"' for h in area.includes]
    lines += ["", "#include <string>", "#include <type_traits>", "", "namespace", "{"]
    aliases = []
    named = set()
    for call in area.calls():
        if call.expr is not None:
            lines += [forwarder(table, call), ""]
        else:
            message = f"{call.registered}: {call.body} does not have the signature of bindings/Engine.calls"
            lines.append(f"static_assert(std::is_same_v<decltype(&{call.body}), {native_signature(table, call)}>,")
            lines.append(f"              {cpp_string(message)});")
            # Each registrar is named after its function: a body serving several calls, or one
            # that is not a plain name, is registered through a name of its own.
            if not re.fullmatch(r"\w+", call.body) or call.body in named:
                aliases.append(call)
                lines.append(f"constexpr auto& Body_{call.ident} = {call.body};")
            named.add(call.body)
            lines.append("")
    lines += ["} // namespace", ""]
    rows = []
    for call in area.calls():
        function = f"Body_{call.ident}" if call in aliases else registered_function(call)
        rows.append(f"    X({cpp_string(call.registered)}, {function})")
    lines.append(f"#define ZZ_{upper}_INTERNAL_CALLS(X) \\")
    lines.append(" \\\n".join(rows))
    lines.append(f"ZZ_INTERNAL_CALL_AREA({area.name}, ZZ_{upper}_INTERNAL_CALLS)")
    lines.append(f"#undef ZZ_{upper}_INTERNAL_CALLS")
    lines.append("")
    write(os.path.join(out, "bindings", "engine", f"{area.name}Calls.inc"), "\n".join(lines))


def emit_layouts(table, out):
    """The structures both sides pass, compared in size and alignment where both headers are known."""
    checked = [v for v in table.values.values() if getattr(v, "native_header", None)]
    lines = [HEADER, "// The structures the internal calls pass: one layout on both sides.", ""]
    lines += sorted({f'#include "{h}"' for v in checked for h in (v.header, v.native_header)})
    lines.append("")
    for v in sorted(checked, key=lambda v: v.name):
        managed = v.managed if "::" in v.managed else f"ZozezEngine::{v.managed}"
        lines.append(f"static_assert(sizeof({managed}) == sizeof({v.native}) && alignof({managed}) == alignof({v.native}),")
        lines.append(f"              {cpp_string(v.name + ': the managed and the native structure differ in layout')});")
    lines.append("")
    write(os.path.join(out, "bindings", "engine", "EngineCallLayouts.cpp"), "\n".join(lines))


def emit_area_list(table, out):
    lines = [HEADER, "// The areas of internal calls in their registration order.", "#pragma once", "",
             "#define ZZ_ENGINE_BINDING_AREAS(X) \\"]
    lines.append(" \\\n".join(f"    X({a.name})" for a in table.areas))
    lines.append("")
    write(os.path.join(out, "bindings", "engine", "EngineCallAreas.h"), "\n".join(lines))


# ---------------------------------------------------------------------------------------------
# Managed side


def used_types(table, calls):
    objects, values = {}, {}

    def visit(t):
        if t.kind == "array":
            visit(t.element)
        elif t.kind == "object":
            objects[t.name.full] = t.name
        elif t.kind == "value":
            values[t.name] = table.values[t.name]

    for call in calls:
        visit(call.result)
        for p in all_params(call):
            visit(p.type)
    return objects, values


def forward_declarations(table, calls):
    objects, values = used_types(table, calls)
    by_namespace = {}
    for o in objects.values():
        if o.declared:
            continue
        namespace, _, short = o.cpp.rpartition("::")
        by_namespace.setdefault(namespace, set()).add(("struct " if o.struct else "class ") + short)
    for v in values.values():
        if "::" not in v.managed and re.fullmatch(r"\w+", v.managed) and v.managed not in (
                "int32_t", "uint32_t", "float", "double", "int64_t", "uint64_t", "uint8_t"):
            by_namespace.setdefault("ZozezEngine", set()).add("struct " + v.managed)
    lines = []
    for namespace in sorted(by_namespace):
        names = sorted(by_namespace[namespace], key=lambda d: d.split()[1])
        lines.append(f"namespace {namespace}\n{{\n" + "\n".join(f"{d};" for d in names) + f"\n}} // namespace {namespace}")
    return lines


def managed_declaration(table, call, suffix=""):
    params = ", ".join(f"{managed_of(table, p.type)} {p.name}" for p in all_params(call))
    result = "bool" if suffix else managed_of(table, call.result)
    return f"{result} {call.ident}{suffix}({params})"


def emit_managed(table, out):
    folder = os.path.join(out, "managed", "engine", "calls")
    for area in table.areas:
        calls = area.calls()
        lines = [HEADER,
                 f"// The managed side of the {area.name} area's internal calls: one function per call, each",
                 "// resolving the call's full name on first use. Any thread that may make the call.",
                 "#pragma once", "", '#include "platform/runtime/ManagedTypes.h"', "", "#include <cstdint>", "",
                 "namespace Managed\n{\ntemplate <class T> struct Array;\n} // namespace Managed"]
        lines += forward_declarations(table, calls)
        lines += ["", "namespace ZozezEngine::Calls", "{"]
        for c in calls:
            lines.append(managed_declaration(table, c) + ";")
            if c.finalizer:
                lines.append("// The call when its function is registered (true), never raising: for finalizers.")
                lines.append(managed_declaration(table, c, "_IfRegistered") + ";")
        lines += ["} // namespace ZozezEngine::Calls", ""]
        write(os.path.join(folder, f"{area.name}Calls.h"), "\n".join(lines))
    definitions = []
    headers = set()
    for area in table.areas:
        for call in area.calls():
            params = all_params(call)
            args = ", ".join(p.name for p in params)
            fn = managed_signature(table, call)
            ret = "" if call.result.kind == "void" else "return "
            text = (f"{managed_declaration(table, call)}\n{{\n    using Fn = {fn};\n"
                    f"    {ret}ZZ_ENGINE_CALL(Fn, {cpp_string(resolution_name(call))})({args});\n}}\n")
            if call.finalizer:
                text += (f"\n{managed_declaration(table, call, '_IfRegistered')}\n{{\n    using Fn = {fn};\n"
                         f"    const Fn function = ZZ_ENGINE_CALL_IF_REGISTERED(Fn, {cpp_string(resolution_name(call))});\n"
                         f"    if (function == nullptr)\n        return false;\n    function({args});\n"
                         f"    return true;\n}}\n")
            definitions.append(text)
            for t in [call.result] + [p.type for p in params]:
                if t.kind == "value" and not t.mode and table.values[t.name].header:
                    headers.add(table.values[t.name].header)
    head = [HEADER, "// The managed side's internal calls: each resolves its full name once and calls the engine.", ""]
    head += [f'#include "managed/engine/calls/{a.name}Calls.h"' for a in table.areas]
    head += ["", '#include "managed/engine/InternalCall.h"'] + [f'#include "{h}"' for h in sorted(headers)]
    head += ["", "namespace ZozezEngine::Calls", "{"]
    for index, part in enumerate(split_parts(definitions, SOURCE_PARTS)):
        write(os.path.join(folder, part_name("EngineCalls", index)),
              "\n".join(head + part + ["} // namespace ZozezEngine::Calls", ""]))


# ---------------------------------------------------------------------------------------------
# Call sites written by hand


# The engine's calls are the table's: a literal naming one ("ZozezEngine.Ping::DestroyPing()")
# is a resolution written by hand, with or without ZZ_ENGINE_CALL.
ENGINE_CALL_NAME = re.compile(r'"ZozezEngine\.[\w.]+::')


def check_sources(folders):
    faults = []
    for folder in folders:
        for directory, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")) or name == "InternalCall.h":
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        if line.lstrip().startswith("//"):
                            continue
                        if re.search(r"\bZZ_ENGINE_CALL\w*\(", line) or ENGINE_CALL_NAME.search(line):
                            faults.append(f"{path}:{number}: a call site names an internal call by hand; "
                                          "call it through ZozezEngine::Calls (bindings/Engine.calls)")
    if faults:
        raise DescriptionError("\n".join(faults))


def main():
    if len(sys.argv) < 3 or (sys.argv[1] != "--check-sites" and len(sys.argv) != 3):
        print(__doc__, file=sys.stderr)
        return 2
    try:
        if sys.argv[1] == "--check-sites":
            check_sources(sys.argv[3:])
            write(sys.argv[2], "managed call sites checked\n")
            return 0
        table = parse(sys.argv[1])
        for area in table.areas:
            emit_area(table, area, sys.argv[2])
        emit_area_list(table, sys.argv[2])
        emit_layouts(table, sys.argv[2])
        emit_managed(table, sys.argv[2])
    except DescriptionError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
