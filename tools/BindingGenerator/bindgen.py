#!/usr/bin/env python3
"""Writes the SDK binding from its description table (bindings/Bml.bindings).

Outputs, all into the build tree:
  BmlEntryPoints.h, BmlEntryPoints.cpp and BmlEntryPoints<n>.cpp
                            the native entry points (C linkage, CSharp_ names, each also as
                            a Bml_ forwarder) and directors
  BmlProxies.h, BmlProxies.cpp and BmlProxies<n>.cpp
                            the managed proxies, delegate types and the stub class BmlPINVOKE
  (the definitions are shared out over SOURCE_PARTS files of about equal size, so that they
  compile in parallel; every part is written, in the same way on every run)
  BmlRowTests.cpp           tests made from the rows: every nullable argument given null
                            (reported, and a call with an answer answering zero),
                            every overload's defaults, every field setter and every delete
                            entry point given no object

usage: bindgen.py <description> <output folder>
"""

import os
import re
import sys

from bindtable import DescriptionError, parse_attrs, part_name, read_rows, split_params, split_parts as split_runs, write


# ---------------------------------------------------------------------------------------------
# Model


class Param:
    def __init__(self, kind, arg, name, default, nulltype=None):
        self.kind = kind  # int, uint, bool, long32, int64, double, float, string, ptr, ref, handle, fnptr
        self.arg = arg  # proxy class, hook or delegate name for the generic kinds
        self.name = name
        self.default = default
        # ref<P> name as "<native type text>": the type a null argument names in its report.
        self.nulltype = nulltype


class Member:
    def __init__(self, kind, result, result_arg, name, params, expr, managed, line):
        self.kind = kind  # new, delete, field, method, static, hook
        self.result = result
        self.result_arg = result_arg
        self.name = name
        self.params = params
        self.expr = expr
        self.managed = managed
        self.line = line
        self.slot = None
        self.callback = None
        # A managed result that differs from the native one (bool over a native int).
        self.managed_result = None
        # The name the entry point is made from (the row's name unless entry= gives another).
        self.entry_base = None
        self.managed_member = True
        # The managed member's pending test after the call: None follows the entry point (a test
        # only where it can report a failure), False never tests, True always does.
        self.check = None


class Klass:
    def __init__(self, name, native, attrs, line):
        self.name = name
        self.native = native
        self.nulltext = attrs.get("nulltext", native + " const & type is null")
        self.director = "director" in attrs
        # derivedquery: the director proxy has SwigDerivedClassHasMethod.
        self.derived_query = "derivedquery" in attrs
        # reconnect: the director's public constructors connect its hooks once more after the
        # internal constructor's own connection; the others connect once.
        self.reconnect = "reconnect" in attrs
        # The proxy this one derives from: the native object converts to the base's type.
        self.base = attrs.get("base")
        # A binding service object: the managed wrapper raises its use count.
        self.service = "service" in attrs
        # retain=none: the service's retain entry point answers nothing (the others answer the
        # object's service part).
        self.retain_answers = attrs.get("retain") != "none"
        # release=none: the service's release entry point leaves the service as it is (the
        # manager keeps it for its own life and hands it out again).
        self.release_none = attrs.get("release") == "none"
        # checkall: every method tests for a pending error after its call unless its row says nocheck.
        self.checkall = "checkall" in attrs
        # ownnames: the native class declares its hooks' invoke names itself; the build checks
        # each against its hook instead of writing the forwarders.
        self.own_names = "ownnames" in attrs
        # held: a request may hold the object (Swig::HoldObject); its delete waits for it.
        self.held = "held" in attrs
        # valuewrapper: a by-value result of this class is held in a SwigValueWrapper while the
        # entry point runs, then copied to the heap.
        self.value_wrapper = "valuewrapper" in attrs
        self.members = []
        self.line = line

    def hooks(self):
        return [m for m in self.members if m.kind == "hook"]


class Container:
    def __init__(self, kind, name, args, line):
        self.kind = kind  # vector or map
        self.name = name
        # typedef=<name>: the SDK's name of the type, used by the null texts of class members.
        self.typedef = None
        for a in [a for a in args if a.startswith("typedef=")]:
            self.typedef = a[len("typedef="):]
            args.remove(a)
        # scopedwalk (maps): an exception leaving the walk of Keys still frees its iterator.
        self.scoped_walk = "scopedwalk" in args
        if self.scoped_walk:
            args.remove("scopedwalk")
        # held (vectors): as a class's held.
        self.held = "held" in args
        if self.held:
            args.remove("held")
        self.args = args
        self.line = line


class Constant:
    def __init__(self, kind, name, expr, line):
        self.kind = kind
        self.name = name
        self.expr = expr
        self.line = line


class EnumRow:
    """A managed enumeration mirroring a native one: members with their values and the native
    enumerators they stand for."""

    def __init__(self, name, native, line):
        self.name = name
        self.native = native
        self.members = []  # (name, value, native enumerator)
        self.line = line

    def managed_name(self):
        # Bml.Outer.Inner is the nested class Outer/Inner (Outer_Middle_Inner: Outer/Middle/Inner).
        return self.name.replace("_", "/")


class DelegateRow:
    def __init__(self, name, params, line):
        self.name = name
        self.params = params
        self.line = line


class Description:
    def __init__(self):
        self.includes = []
        self.classes = []
        self.containers = []
        self.constants = []
        self.delegates = []
        self.enums = []
        # C-callable names that differ from the entry point's: entry suffix -> Bml_ suffix
        self.cnames = {}
        # order rows: (class after whose entry points they go, or None for the end; entry
        # suffixes; where)
        self.placements = []

    def managed_enum(self, native):
        """The managed enumeration of a native enumeration type; None when it has none."""
        for e in self.enums:
            if e.native == native:
                return e
        return None

    def klass(self, name):
        for k in self.classes:
            if k.name == name:
                return k
        for c in self.containers:
            if c.name == name:
                return c
        return None


SCALARS = {"void", "int", "uint", "byte", "bool", "long32", "int64", "double", "float", "string", "outstring"}
GENERIC = {"ptr", "ref", "copy", "handle", "fnptr", "enum"}
# Field kinds whose accessors cannot fail: a value passed by value.
FIELD_SCALARS = {"int", "uint", "byte", "bool", "long32", "int64", "double", "float", "enum"}


def parse_type(text, where):
    m = re.fullmatch(r"(\w+)(?:<([\w:.]+)>)?", text)
    if not m:
        raise DescriptionError(f"{where}: bad type '{text}'")
    kind, arg = m.group(1), m.group(2)
    if kind in SCALARS and arg is None:
        return kind, None
    if kind in GENERIC and arg is not None:
        return kind, arg
    raise DescriptionError(f"{where}: unknown type '{text}'")


def parse_params(text, where):
    params = []
    for part in split_params(text):
        m = re.fullmatch(r'(\S+)\s+(\w+)(?:\s+as\s+"([^"]+)")?(?:\s*=\s*(.+))?', part)
        if not m:
            raise DescriptionError(f"{where}: bad parameter '{part}'")
        kind, arg = parse_type(m.group(1), where)
        params.append(Param(kind, arg, m.group(2), m.group(4), m.group(3)))
    seen_default = False
    for p in params:
        if p.default is not None:
            seen_default = True
        elif seen_default:
            raise DescriptionError(f"{where}: a parameter without default follows a defaulted one")
    return params


MEMBER_RE = re.compile(
    r"(method|static)\s+(\S+)\s+(\w+)\((.*?)\)(?:\s*=\s*(.+?))?(?:\s+as\s+(\w+))?(?:\s+managed=(bool))?((?:\s+(?:nocheck|check|nomanaged|entry=\w+))*)\s*$")
HOOK_RE = re.compile(r"hook\s+(?:(string|bool)\s+)?(\w+)\((.*?)\)\s+as\s+(\w+)\s+callback=((?:Bml\.)?\w+)(?:\s+null=(\w+))?(?:\s+native=(\w+))?(?:\s+invoke=(\w+(?:,\w+)*))?(?:\s+also=(\w+(?:,\w+)*))?\s*$")
NEW_RE = re.compile(r"new\s*\((.*?)\)(?:\s*=\s*(.+?))?(?:\s+(check))?\s*$")


def parse(path):
    desc = Description()
    current = None
    for where, indented, text in read_rows(path):
        if not indented:
            current = None
            if text.startswith("include "):
                desc.includes.append(text[len("include "):].strip().strip('"'))
            elif text.startswith("class "):
                m = re.fullmatch(r"class\s+(\w+)\s+native=(\S+)(.*)", text)
                if not m:
                    raise DescriptionError(f"{where}: bad class row")
                current = Klass(m.group(1), m.group(2), parse_attrs(m.group(3)), where)
                desc.classes.append(current)
            elif text.startswith("constant "):
                m = re.fullmatch(r"constant\s+(\w+)\s+(\w+)\s*=\s*(.+)", text)
                if not m or m.group(1) not in ("string", "int"):
                    raise DescriptionError(f"{where}: constant rows are 'constant <string|int> <NAME> = <expr>'")
                desc.constants.append(Constant(m.group(1), m.group(2), m.group(3), where))
            elif text.startswith("delegate "):
                m = re.fullmatch(r"delegate\s+(\w+)\((.*)\)", text)
                if not m:
                    raise DescriptionError(f"{where}: delegate rows are 'delegate <Name>(<params>)'")
                desc.delegates.append(DelegateRow(m.group(1), parse_params(m.group(2), where), where))
            elif text.startswith("enum "):
                m = re.fullmatch(r"enum\s+(\w+)\s+native=(\S+)", text)
                if not m:
                    raise DescriptionError(f"{where}: enum rows are 'enum <Name> native=<type>'")
                current = EnumRow(m.group(1), m.group(2), where)
                desc.enums.append(current)
            elif text.startswith("order "):
                m = re.fullmatch(r"order\s+(?:(after|before)\s+(\w+)|(last))\s*:\s*(.+)", text)
                if not m:
                    raise DescriptionError(f"{where}: order rows are 'order after|before <Proxy>: <entry> ...' or 'order last: <entry> ...'")
                desc.placements.append((m.group(2), m.group(4).split(), where, m.group(1) == "before"))
            elif text.startswith("cname "):
                m = re.fullmatch(r"cname\s+(\w+)\s*=\s*(\w+)", text)
                if not m:
                    raise DescriptionError(f"{where}: cname rows are 'cname <entry> = <C-callable name>'")
                if m.group(1) in desc.cnames:
                    raise DescriptionError(f"{where}: {m.group(1)} is given two C-callable names")
                desc.cnames[m.group(1)] = (m.group(2), where)
            elif text.startswith("vector ") or text.startswith("map "):
                words = text.split()
                desc.containers.append(Container(words[0], words[1], words[2:], where))
            else:
                raise DescriptionError(f"{where}: unknown row '{text}'")
            continue
        if current is None:
            raise DescriptionError(f"{where}: member outside a class")
        if isinstance(current, EnumRow):
            m = re.fullmatch(r"(\w+)\s*=\s*(-?\d+)(?:\s+as\s+([\w:]+))?", text)
            if not m:
                raise DescriptionError(f"{where}: enum members are '<Name> = <value> [as <native enumerator>]'")
            scope = current.native.rpartition("::")[0]
            current.members.append((m.group(1), int(m.group(2)), m.group(3) or f"{scope}::{m.group(1)}"))
            continue
        if text.startswith("manual "):
            # A managed member written by hand in bindings/managed: its declaration only.
            current.members.append(Member("manual", "void", None, "manual", [], text[len("manual "):], None, where))
        elif text == "delete":
            current.members.append(Member("delete", "void", None, "delete", [], None, "Dispose", where))
        elif text.startswith("new"):
            m = NEW_RE.fullmatch(text)
            if not m:
                raise DescriptionError(f"{where}: bad constructor row")
            member = Member("new", "ptr", current.name, "new", parse_params(m.group(1), where), m.group(2), "New", where)
            if m.group(3) is not None:
                member.check = True
            current.members.append(member)
        elif text.startswith("field "):
            # field <type> <name> [= <native member>] [as <ManagedName>]
            m = re.fullmatch(r"field\s+(\S+)\s+(\w+)(?:\s*=\s*(\w+))?(?:\s+as\s+(\w+))?(\s+nomanaged)?(\s+nocheck=get)?", text)
            if not m:
                raise DescriptionError(f"{where}: bad field row")
            kind, arg = parse_type(m.group(1), where)
            # The managed property is the field in upper camel case unless the row names it.
            managed = m.group(4) or m.group(2)[0].upper() + m.group(2)[1:]
            member = Member("field", kind, arg, m.group(2), [], m.group(3), managed, where)
            member.managed_member = m.group(5) is None
            # nocheck=get: the getter never tests for a pending error, also for a text.
            member.get_nocheck = m.group(6) is not None
            current.members.append(member)
        elif text.startswith("hook "):
            m = HOOK_RE.fullmatch(text)
            if not m:
                raise DescriptionError(f"{where}: bad hook row")
            member = Member("hook", m.group(1) or "void", None, m.group(2), parse_params(m.group(3), where), None,
                            m.group(4), where)
            member.callback = m.group(5)
            # What a null text answer stands for: the parameter of that name.
            member.null_answer = m.group(6)
            # The native virtual the hook overrides, when its name differs from the entry point's.
            member.native_name = m.group(7) or m.group(2)
            # The hook's other names, plain members of the class that forward to it.
            member.invoke_names = m.group(8).split(",") if m.group(8) else []
            # Further managed names of the hook's callback type (each a type derived from it).
            member.also_callbacks = m.group(9).split(",") if m.group(9) else []
            current.members.append(member)
        else:
            m = MEMBER_RE.fullmatch(text)
            if not m:
                raise DescriptionError(f"{where}: bad member row '{text}'")
            kind, arg = parse_type(m.group(2), where)
            member = Member(m.group(1), kind, arg, m.group(3), parse_params(m.group(4), where),
                            m.group(5), m.group(6) or m.group(3), where)
            flags = m.group(8).split()
            if "nocheck" in flags and any(p.kind == "outstring" for p in member.params):
                raise DescriptionError(f"{where}: nocheck does not stand with an outstring parameter")
            if m.group(7) is not None:
                if kind != "int":
                    raise DescriptionError(f"{where}: managed=bool stands only over an int result")
                member.managed_result = m.group(7)
            if "nocheck" in flags or "check" in flags:
                member.check = "check" in flags
            # nomanaged: the entry point and its stub only, no managed member calls it.
            member.managed_member = "nomanaged" not in flags
            for flag in flags:
                if flag.startswith("entry="):
                    # The entry point's own name, outside the overload group of the row's name.
                    member.entry_base = flag[len("entry="):]
            current.members.append(member)
    check(desc)
    return desc


def check(desc):
    names = set()
    for k in desc.classes + desc.containers + desc.enums:
        if k.name in names:
            raise DescriptionError(f"{k.line}: {k.name} is described twice")
        names.add(k.name)
    for k in desc.classes:
        number_overloads(k)
        hooks = {h.name for h in k.hooks()}
        if hooks and not k.director:
            raise DescriptionError(f"{k.line}: {k.name} has hooks but is no director")
        if k.derived_query and not k.director:
            raise DescriptionError(f"{k.line}: {k.name} asks for derivedquery but is no director")
        if k.reconnect and (not k.director or k.service):
            raise DescriptionError(f"{k.line}: {k.name} asks for reconnect but is no plain director")
        if k.base is not None and not isinstance(desc.klass(k.base), Klass):
            raise DescriptionError(f"{k.line}: {k.name} derives from unknown class {k.base}")
        for i, h in enumerate(k.hooks()):
            h.slot = i
        for m in k.members:
            for p in m.params:
                if p.kind in ("ptr", "ref") and desc.klass(p.arg) is None:
                    raise DescriptionError(f"{m.line}: unknown class {p.arg}")
                if p.kind == "handle":
                    owner, hook = handle_target(desc, k, p)
                    if owner is None or hook is None:
                        raise DescriptionError(f"{m.line}: {k.name} has no hook {p.arg}")
    for c in desc.containers:
        if c.kind == "vector":
            if len(c.args) != 2 or c.args[0] not in ("record", "enum", "text", "byte"):
                raise DescriptionError(f"{c.line}: vector rows are 'vector <Name> <kind> <element>'")
            if c.args[0] == "record" and desc.klass(c.args[1]) is None:
                raise DescriptionError(f"{c.line}: unknown element class {c.args[1]}")
        else:
            if len(c.args) < 2 or c.args[0] not in ("text", "enum") or c.args[1] not in ("text", "int", "record", "enum"):
                raise DescriptionError(f"{c.line}: map rows are 'map <Name> <key kind> <value kind> [<record>]'")
            # An enumeration on one side names its type last; the key and the value cannot both be one.
            if c.args[1] in ("record", "enum") and (len(c.args) != 3 or c.args[0] == "enum"):
                raise DescriptionError(f"{c.line}: a map of {c.args[1]} values is 'map <Name> text {c.args[1]} <type>'")
            if c.args[1] == "record" and desc.klass(c.args[2]) is None:
                raise DescriptionError(f"{c.line}: unknown value class {c.args[2]}")


def handle_target(desc, klass, p):
    """The class whose hook a callback handle binds, and the hook: handle<hook> names one of the
    class's own hooks, handle<Service.hook> one of the service object that contains it."""
    owner_name, _, hook_name = p.arg.rpartition(".")
    owner = desc.klass(owner_name) if owner_name else klass
    if not isinstance(owner, Klass):
        return None, None
    return owner, hook_of(owner, hook_name)


# ---------------------------------------------------------------------------------------------
# Helpers shared by the emitters


def constructed(class_name, test, reconnect=False):
    """The body after a constructor's stub call: the proxy takes the pointer (owning) before any
    pending test, so an object made before a failure surfaced is still released by its proxy. The
    internal constructor connects a director; a reconnect row connects it once more (the same
    pointers again)."""
    again = "    self->SwigDirectorConnect();\n" if reconnect else ""
    if not test and not again:
        return "    return Wrap(cPtr, true);\n}\n"
    return f"    {class_name}* self = Wrap(cPtr, true);\n{again}{test}    return self;\n}}\n"


def overloads(member):
    """Variants of a member: all parameters, then each with one more trailing default dropped."""
    required = len([p for p in member.params if p.default is None])
    counts = list(range(len(member.params), required - 1, -1))
    return counts


def number_overloads(klass):
    """Rows of one name form one overload group, numbered across the rows in their order."""
    groups = {}
    for m in klass.members:
        if m.kind in ("new", "method", "static"):
            groups.setdefault(m.name if m.entry_base is None else "=" + m.entry_base, []).append(m)
    for rows in groups.values():
        first = 0
        for m in rows:
            m.first_variant = first
            first += len(overloads(m))
        for m in rows:
            m.group_size = first


def entry_name(klass, member, variant, variants):
    variant += getattr(member, "first_variant", 0)
    variants = max(variants, getattr(member, "group_size", 0))
    suffix = f"__SWIG_{variant}" if variants > 1 else ""
    if member.kind == "new":
        return f"CSharp_new_{klass.name}{suffix}"
    if member.kind == "delete":
        return f"CSharp_delete_{klass.name}"
    return f"CSharp_{klass.name}_{member.entry_base or member.name}{suffix}"


def native_param_type(desc, p):
    return {
        "int": "int32_t",
        "uint": "uint32_t",
        "byte": "uint8_t",
        "bool": "uint32_t",
        "long32": "int64_t",
        "int64": "int64_t",
        "double": "double",
        "float": "float",
        "string": "const char*",
        "ptr": "void*",
        "ref": "void*",
        "handle": "intptr_t",
        "fnptr": "void*",
        "outstring": "void*",
        "enum": "int32_t",
    }[p.kind]


def native_result_type(kind):
    return {
        "void": "void",
        "int": "int32_t",
        "uint": "uint32_t",
        "byte": "uint8_t",
        "bool": "uint32_t",
        "long32": "int64_t",
        "int64": "int64_t",
        "double": "double",
        "float": "float",
        "string": "char*",
        "ptr": "void*",
        "ref": "void*",
        "copy": "void*",
        "enum": "int32_t",
    }[kind]


def managed_type(desc, kind, arg, as_result=False):
    if kind in ("ptr", "ref", "copy"):
        target = desc.klass(arg)
        return f"{target.name}*"
    if kind == "enum" and desc.managed_enum(arg) is not None:
        return desc.managed_enum(arg).name
    return {
        "void": "void",
        "int": "int32_t",
        "uint": "uint32_t",
        "byte": "uint8_t",
        "bool": "bool",
        "long32": "int64_t",
        "int64": "int64_t",
        "double": "double",
        "float": "float",
        "string": "System::String*",
        "handle": "System::Delegate*",
        "fnptr": "System::Delegate*",
        "enum": "int32_t",
    }[kind]


def native_type_of_class(desc, name):
    k = desc.klass(name)
    if isinstance(k, Klass):
        return k.native
    return container_native_type(desc, k)


def null_text_of(desc, name):
    """What a null argument of this type reports where a class member takes it."""
    k = desc.klass(name)
    if isinstance(k, Klass):
        return k.nulltext
    if k.typedef is not None:
        return f"{k.typedef} const & type is null"
    return container_null_text(desc, k)


def param_null_text(desc, p):
    if p.nulltype is not None:
        return f"{p.nulltype} type is null"
    return null_text_of(desc, p.arg)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


# Containers ---------------------------------------------------------------------------------


def vector_element_native(desc, c):
    kind, element = c.args
    if kind == "record":
        return desc.klass(element).native
    if kind == "text":
        return "std::string"
    if kind == "byte":
        return "unsigned char"
    return element


def container_native_type(desc, c):
    if c.kind == "vector":
        return f"std::vector<{vector_element_native(desc, c)}>"
    key = "std::string" if c.args[0] == "text" else c.args[2] if len(c.args) > 2 else "int32_t"
    return f"std::map<{key},{map_value_native(desc, c)}>"


def map_value_native(desc, c):
    """A map's native value type: an enumeration value names its type last, as a record does its class."""
    if c.args[1] == "record":
        return desc.klass(c.args[-1]).native
    if c.args[1] == "enum":
        return c.args[-1]
    return {"text": "std::string", "int": "int"}[c.args[1]]


def spelled(native):
    """A native type as the null-check texts write it."""
    text = native.replace("unsigned char", "unsigned char")
    return text


def container_null_text(desc, c):
    if c.kind == "vector":
        return f"std::vector< {spelled(vector_element_native(desc, c))} > const & type is null"
    # A map keyed by an enumeration names that enumeration, spelled as an enum type.
    key = "std::string" if c.args[0] == "text" else f"enum {c.args[2]}" if len(c.args) > 2 else "int32_t"
    # An enumeration value is spelled as the key's is.
    value = map_value_native(desc, c)
    if c.args[1] == "enum":
        value = f"enum {value}"
    return f"std::map< {key},{value},std::less< {key} > > const & type is null"


def element_null_text(desc, c):
    kind, element = c.args
    if kind == "record":
        return desc.klass(element).nulltext
    if kind == "text":
        return "null string"
    return None


# ---------------------------------------------------------------------------------------------
# Native entry points


# A hook takes an enumeration parameter as the enumeration itself, as the SDK's callbacks pass
# it; its function pointer receives the 32-bit value.
HOOK_NATIVE_PARAM = {"bool": "bool", "int": "int", "uint": "unsigned", "double": "double", "long32": "long",
                     "int64": "int64_t", "string": "const std::string&"}
HOOK_POINTER_PARAM = {"bool": "uint32_t", "int": "int32_t", "uint": "uint32_t", "double": "double",
                      "long32": "int64_t", "int64": "int64_t", "string": "const char*", "enum": "int32_t"}


def hook_native(desc, p):
    """The SDK-side type of a hook parameter; a text or enumeration parameter that names a
    native type takes that type (a text by value, an enumeration as that type), a record whose
    named type is a plain reference ("<type> &") is taken by plain reference."""
    if p.kind == "ref":
        if p.nulltype is not None and not re.search(r"\bconst\s*&$", p.nulltype.strip()):
            return f"{native_type_of_class(desc, p.arg)}&"
        return f"const {native_type_of_class(desc, p.arg)}&"
    if p.kind in ("string", "enum") and p.nulltype is not None:
        return re.sub(r"\s*&$", "&", p.nulltype.strip())
    if p.kind == "enum":
        return p.arg
    return HOOK_NATIVE_PARAM[p.kind]


def hook_code_record(p):
    """The record an enumeration parameter travels in when its row names a reference type
    ("<record> &"): the SDK passes a record whose 32-bit field code holds the value."""
    if p.kind == "enum" and p.nulltype is not None and p.nulltype.strip().endswith("&"):
        return re.sub(r"^const\s+|\s*&$", "", p.nulltype.strip())
    return None


def hook_handle_type(desc, hook):
    """A hook's callback handle: a pointer to the function object type of the callback it
    stands for (never dereferenced by the binding)."""
    result = {"string": "std::string", "bool": "bool"}.get(hook.result, "void")
    types = ", ".join(hook_native(desc, h) for h in hook.params)
    return f"std::function<{result}({types})>*"


def hook_names(desc):
    """One macro per class whose hooks have invoke names: the forwarders its own header
    expands inside the class body (BML_INVOKE_NAMES_<Proxy>)."""
    out = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the hooks' invoke names.",
           "#pragma once", ""]
    for k in desc.classes:
        named = [h for h in k.hooks() if getattr(h, "invoke_names", None)]
        if not named or k.own_names:
            continue
        seen = set()
        body = []
        for h in named:
            types = [hook_native(desc, p) for p in h.params]
            for invoke_name in h.invoke_names:
                signature = (invoke_name, tuple(types))
                if signature in seen:
                    raise DescriptionError(f"{h.line}: {k.name} has the invoke name {invoke_name} twice")
                seen.add(signature)
                result = {"string": "std::string", "bool": "bool"}.get(h.result, "void")
                typed = ", ".join([f"{hook_handle_type(desc, h)} handle"] + [f"{t} a{i}" for i, t in enumerate(types)])
                names = ", ".join(["handle"] + [f"a{i}" for i in range(len(types))])
                body.append(f"    {result} {invoke_name}({typed}) {{ return {h.native_name}({names}); }}")
        out.append(f"#define BML_INVOKE_NAMES_{k.name} \\")
        out.append(" \\\n".join(["public:"] + body))
        out.append("")
    return "\n".join(out)


def own_name_checks(desc):
    """For a class that declares its hooks' invoke names itself: each name is a member of the
    native class with the hook's signature."""
    checks = []
    for k in desc.classes:
        if not k.own_names:
            continue
        for h in k.hooks():
            result = {"string": "std::string", "bool": "bool"}.get(h.result, "void")
            types = ", ".join([hook_handle_type(desc, h)] + [hook_native(desc, p) for p in h.params])
            for invoke_name in getattr(h, "invoke_names", None) or []:
                checks.append(f"static_assert(std::is_same_v<decltype(&{k.native}::{invoke_name}), "
                              f"{result} ({k.native}::*)({types})>, {cpp_string(k.name + '.' + invoke_name)});")
    return checks


def hook_pointer(p):
    """The type a director's function pointer receives: records as their address in 64 bits."""
    return "int64_t" if p.kind == "ref" else HOOK_POINTER_PARAM[p.kind]


def hook_of(klass, name):
    for h in klass.hooks():
        if h.name == name:
            return h
    return None


class NativeWriter:
    def __init__(self, desc):
        self.desc = desc
        self.decls = []
        self.defs = []
        self.entries = {}
        # entry -> the class whose rows made it (None for containers and constants)
        self.owners = {}
        self.owner = None
        # entry -> [(class, parameter index, type)] for the checked parameters of class members: the
        # type as the rows name it; the tests hold the texts a null of each type must report
        self.nullables = {}
        # (class, member, [(entry, given parameters, probe function)]) for members with defaults
        self.defaults = []
        # entry -> indexes of the callbacks it takes by value (zero is refused)
        self.value_handles = {}
        # entry -> names of its text output parameters (the stub hands their texts out)
        self.out_texts = {}
        # the set entry points of fields that take their value as it is (no record to copy)
        self.field_setters = []

    def entry(self, result, name, params, body, boolean=False):
        signature = f"{result} {name}({', '.join(params)})"
        self.decls.append(f"{signature};")
        self.defs.append(f"{signature}\n{{\n{body}}}\n")
        typed = []
        for p in params:
            t, n = p.rsplit(" ", 1)
            typed.append((t, n))
        self.entries[name] = (result, typed, boolean)
        self.owners[name] = self.owner

    def callable_layer(self):
        """Bml_<name> for every CSharp_<name>: a forwarder with the same signature (cname rows give
        another name). Returns the declarations; the definitions join the entry points."""
        names = {}
        for entry in self.entries:
            suffix = entry[len("CSharp_"):]
            name = "Bml_" + self.desc.cnames.get(suffix, (suffix, None))[0]
            if name in names:
                raise DescriptionError(f"{name} stands for both {names[name]} and {entry}")
            names[name] = entry
        for suffix, (_, where) in self.desc.cnames.items():
            if "CSharp_" + suffix not in self.entries:
                raise DescriptionError(f"{where}: no entry point CSharp_{suffix}")
        decls = []
        for name, entry in names.items():
            result, typed, _ = self.entries[entry]
            params = ", ".join(f"{t} {n}" for t, n in typed)
            args = ", ".join(n for _, n in typed)
            signature = f"{result} {name}({params})"
            decls.append(f"{signature};")
            call = f"{entry}({args})"
            self.defs.append(f"{signature}\n{{\n    {'' if result == 'void' else 'return '}{call};\n}}\n")
        return decls

    def convert_param(self, klass, p, lines, zero):
        raw = f"arg_{p.name}"
        if p.kind == "string":
            lines.append(f"if ({raw} == nullptr)\n{{\n    Swig::NullString();\n    return{zero};\n}}")
            lines.append(f"const std::string {p.name}({raw});")
        elif p.kind == "ref":
            native = native_type_of_class(self.desc, p.arg)
            text = cpp_string(param_null_text(self.desc, p))
            lines.append(f"if ({raw} == nullptr)\n{{\n    Swig::NullArgument({text});\n    return{zero};\n}}")
            lines.append(f"{native}& {p.name} = *static_cast<{native}*>({raw});")
        elif p.kind == "ptr":
            native = native_type_of_class(self.desc, p.arg)
            lines.append(f"auto* {p.name} = static_cast<{native}*>({raw});")
        elif p.kind == "bool":
            lines.append(f"const bool {p.name} = {raw} != 0;")
        elif p.kind == "long32":
            lines.append(f"const int32_t {p.name} = static_cast<int32_t>({raw});")
        elif p.kind == "enum":
            lines.append(f"const auto {p.name} = static_cast<{p.arg}>({raw});")
        elif p.kind == "fnptr":
            lines.append(f"auto {p.name} = reinterpret_cast<void (*)(const char*)>({raw});")
        elif p.kind == "outstring":
            # Filled in by the SDK; handed to the caller's word after the call.
            lines.append(f"std::string {p.name};")
        elif p.kind == "handle":
            if p.nulltype is not None:
                # A callback the SDK takes by value (a named function object type): a null
                # one is refused like any object passed by value.
                lines.append(f"if ({raw} == 0)\n{{\n    Swig::NullDereference({cpp_string(p.nulltype)});\n    return{zero};\n}}")
            owner, hook = handle_target(self.desc, klass, p)
            types = ", ".join(hook_native(self.desc, h) for h in hook.params)
            names = ", ".join(f"a{i}" for i in range(len(hook.params)))
            typed = ", ".join(f"{hook_native(self.desc, h)} a{i}" for i, h in enumerate(hook.params))
            result = {"string": "std::string", "bool": "bool"}.get(hook.result, "void")
            # The object must be part of a service object whose hook the callback binds.
            target = "self" if owner is klass else f"target = static_cast<{owner.native}*>(self)"
            call = "self" if owner is klass else "target"
            if owner is not klass and not any("IsServicePart" in l for l in lines):
                lines.append(f"if (!Swig::IsServicePart(self))\n{{\n    Swig::NotServicePart({cpp_string(klass.native)});\n    return{zero};\n}}")
            lines.append(f"std::function<{result}({types})> {p.name} = [{target}, {p.name}_handle]({typed}) "
                         f"{{ return {call}->{hook.native_name}(static_cast<{hook_handle_type(self.desc, hook)}>({p.name}_handle->Pointer()){', ' if names else ''}{names}); }};")
        else:
            lines.append(f"const auto {p.name} = {raw};")

    def default_param(self, p, lines):
        if p.kind == "handle":
            # A callback left out stays empty (nullptr: a converted empty function object
            # would not be empty).
            lines.append(f"const std::nullptr_t {p.name} = nullptr;")
        elif p.kind == "string":
            lines.append(f"const std::string {p.name}({p.default});")
        elif p.kind == "bool":
            lines.append(f"const bool {p.name} = {p.default};")
        else:
            lines.append(f"const auto {p.name} = {p.default};")

    def result_statement(self, kind, arg, expr):
        if kind == "void":
            return f"{expr};"
        if kind == "string":
            return f"return Swig::StringResult({expr});"
        if kind == "bool":
            return f"return ({expr}) ? 1u : 0u;"
        if kind in ("ptr", "ref"):
            return f"return const_cast<void*>(static_cast<const void*>({expr}));"
        if kind == "copy":
            native = native_type_of_class(self.desc, arg)
            k = self.desc.klass(arg)
            if isinstance(k, Klass) and k.value_wrapper:
                return (f"SwigValueWrapper<{native}> result;\nresult = {expr};\n"
                        f"return new {native}(static_cast<const {native}&>(result));")
            return f"return new {native}({expr});"
        return f"return static_cast<{native_result_type(kind)}>({expr});"

    def guarded(self, result, lines):
        zero = "" if result == "void" else " {}"
        body = "\n".join(lines)
        inner = "\n".join("            " + l if l else "" for l in body.split("\n"))
        return (f"    return Swig::Guarded<{result}>(\n        [&]() -> {result}\n        {{\n{inner}\n        }});\n")

    def place(self):
        """Moves the entry points that order rows name: after the last one of a class, before its
        first one, or to the end in the rows' order. The base conversions always close the list."""
        names = list(self.entries)
        assert len(names) == len(self.decls) == len(self.defs)
        text = dict(zip(names, zip(self.decls, self.defs)))
        moved, last = set(), []
        for anchor, suffixes, where, _ in self.desc.placements:
            for suffix in suffixes:
                name = "CSharp_" + suffix
                if name not in text:
                    raise DescriptionError(f"{where}: no entry point {name}")
                if name in moved:
                    raise DescriptionError(f"{where}: {name} is placed twice")
                moved.add(name)
                if anchor is None:
                    last.append(name)
        # Conversions no row names close the list too, after the named ones.
        for name in names:
            if name.endswith("_SWIGUpcast") and name not in moved:
                moved.add(name)
                last.append(name)
        order = [n for n in names if n not in moved]
        for anchor, suffixes, where, before in self.desc.placements:
            if anchor is None:
                continue
            ends = [i for i, n in enumerate(order) if self.owners[n] == anchor]
            if not ends:
                raise DescriptionError(f"{where}: {anchor} has no entry points")
            at = ends[0] if before else ends[-1] + 1
            order[at:at] = ["CSharp_" + s for s in suffixes]
        order += last
        self.decls = [text[n][0] for n in order]
        self.defs = [text[n][1] for n in order]
        self.entries = {n: self.entries[n] for n in order}

    def write_class(self, k):
        self.owner = k.name
        if k.service:
            # A service class's use count comes first, then its hook pairs and the connection.
            # A null object (a disposed wrapper) does nothing rather than crash.
            if k.release_none:
                self.entry("void", f"CSharp_{k.name}_release", ["void* jself"], "    static_cast<void>(jself);\n")
            else:
                self.entry("void", f"CSharp_{k.name}_release", ["void* jself"],
                           f"    if (jself != nullptr)\n        static_cast<{k.native}*>(jself)->release();\n")
            # The answer is the object's service part (not always at the object's own address).
            service = f"static_cast<bml::Service*>(static_cast<{k.native}*>(jself))"
            if k.retain_answers:
                self.entry("void*", f"CSharp_{k.name}_retain", ["void* jself"],
                           f"    if (jself == nullptr)\n        return nullptr;\n"
                           f"    auto* service = {service};\n    service->retain();\n    return service;\n")
            else:
                self.entry("void", f"CSharp_{k.name}_retain", ["void* jself"],
                           f"    if (jself != nullptr)\n        {service}->retain();\n")
        for m in k.members:
            if m.kind in ("new", "method", "static"):
                variants = overloads(m)
                probes = []
                for index, count in enumerate(variants):
                    entry = entry_name(k, m, index, len(variants))
                    self.write_call(k, m, entry, count)
                    probes.append((entry, count, self.probe(k, m, entry, count)))
                if len(variants) > 1 and all(p[2] for p in probes):
                    self.defaults.append((k, m, probes))
            elif m.kind == "delete":
                self.entry("void", f"CSharp_delete_{k.name}", ["void* self"], delete_body(k.native, "self", k.held))
            elif m.kind == "field":
                self.write_field(k, m)
            elif m.kind == "hook":
                self.write_hook(k, m)
        if k.base is not None:
            base = self.desc.klass(k.base)
            self.entry("void*", f"CSharp_{k.name}_SWIGUpcast", ["void* jself"],
                       f"    return jself != nullptr ? static_cast<{base.native}*>(static_cast<{k.native}*>(jself)) : nullptr;\n")
        if k.director:
            hooks = k.hooks()
            params = ["void* self"] + [f"void* hook{i}" for i in range(len(hooks))]
            casts = ", ".join(f"reinterpret_cast<SwigDirector_{k.name}::Hook{i}>(hook{i})" for i in range(len(hooks)))
            body = (f"    auto* director = self != nullptr ? dynamic_cast<SwigDirector_{k.name}*>(static_cast<{k.native}*>(self)) : nullptr;\n"
                    f"    if (director != nullptr)\n        director->swig_connect_director({casts});\n")
            self.entry("void", f"CSharp_{k.name}_director_connect", params, body)

    def write_constant(self, c):
        result = native_result_type(c.kind)
        # A text constant is the object module_texts builds at start-up; a number is its expression.
        expr = f"Swig::ModuleText::{c.name}" if c.kind == "string" else c.expr
        self.entry(result, f"CSharp_{c.name}_get", [],
                   self.guarded(result, [self.result_statement(c.kind, None, expr)]))

    def argument_lines(self, k, m, count, zero, lines):
        """Checks and converts the given arguments, then supplies the defaults of the others."""
        # Handles first: a call refused by a later check still frees them.
        for p in m.params[:count]:
            if p.kind == "handle":
                lines.append(f"auto {p.name}_handle = std::make_shared<Swig::CallbackHandle>(arg_{p.name});")
        for p in m.params[:count]:
            self.convert_param(k, p, lines, zero)
        for p in m.params[count:]:
            self.default_param(p, lines)

    def probe(self, k, m, name, count):
        """The entry point's own argument handling, returning what the SDK would receive as texts."""
        if any(p.kind not in ("string", "int", "uint", "bool", "long32", "int64", "double") for p in m.params):
            return None
        lines = []
        self.argument_lines(k, m, count, " {}", lines)
        lines.append("return {" + ", ".join(f"ProbeText({p.name})" for p in m.params) + "};")
        params = ", ".join(f"{native_param_type(self.desc, p)} arg_{p.name}" for p in m.params[:count])
        body = "\n".join("    " + l for l in "\n".join(lines).split("\n"))
        return f"std::vector<std::string> Probe_{name}({params})\n{{\n{body}\n}}\n"

    def write_call(self, k, m, name, count):
        result = "void*" if m.kind == "new" else native_result_type(m.result)
        zero = "" if result == "void" else " {}"
        params = [] if m.kind in ("new", "static") else ["void* jself"]
        params += [f"{native_param_type(self.desc, p)} arg_{p.name}" for p in m.params[:count]]
        lines = []
        if m.kind == "method":
            lines.append(f"auto* self = static_cast<{k.native}*>(jself);")
        elif any(p.kind == "handle" for p in m.params):
            raise DescriptionError(f"{m.line}: callbacks bind to an object, not to a static member")
        offset = 0 if m.kind in ("new", "static") else 1
        for i, p in enumerate(m.params[:count]):
            self.note_nullable(k, name, offset + i, p)
        self.argument_lines(k, m, count, zero, lines)
        args = ", ".join(p.name for p in m.params)
        if m.kind == "new":
            expr = m.expr or f"new {k.native}({args})"
            lines.append(f"return {expr};")
        else:
            expr = m.expr or (f"self->{m.name}({args})" if m.kind == "method" else f"{k.native}::{m.name}({args})")
            outs = [p for p in m.params[:count] if p.kind == "outstring"]
            if outs:
                self.out_texts[name] = {f"arg_{p.name}" for p in outs}
                lines.append(f"const auto call_result = {expr};")
                for p in outs:
                    lines.append(f"if (arg_{p.name} != nullptr)\n    *static_cast<char**>(arg_{p.name}) = Swig::StringResult({p.name});")
                expr = "call_result"
            lines.append(self.result_statement(m.result, m.result_arg, expr))
        # An int answer handed out as bool keeps its value here; its stub makes it a boolean.
        self.entry(result, name, params, self.guarded(result, lines),
                   boolean=m.result == "bool" or m.managed_result == "bool")

    def note_nullable(self, k, entry, index, p):
        if p.kind == "string":
            self.nullables.setdefault(entry, []).append((k.name, index, "string"))
        elif p.kind == "ref":
            # A parameter that names its own type is told apart from the plain type by its name.
            key = p.arg if p.nulltype is None else f"{p.arg} {p.name}"
            self.nullables.setdefault(entry, []).append((k.name, index, key))
        elif p.kind == "handle" and p.nulltype is not None:
            # A callback taken by value: keyed by its row type and name, as a named parameter.
            self.nullables.setdefault(entry, []).append((k.name, index, f"handle<{p.arg}> {p.name}"))
            self.value_handles.setdefault(entry, set()).add(index)

    def write_field(self, k, m):
        p = Param(m.result, m.result_arg, "value", None)
        self.note_nullable(k, f"CSharp_{k.name}_{m.name}_set", 1, p)
        lines = [f"auto* self = static_cast<{k.native}*>(jself);"]
        self.convert_param(k, p, lines, "")
        member = m.expr or m.name
        lines.append(f"if (self != nullptr)\n    self->{member} = value;")
        self.entry("void", f"CSharp_{k.name}_{m.name}_set",
                   ["void* jself", f"{native_param_type(self.desc, p)} arg_value"], self.guarded("void", lines))
        if p.kind not in ("ref", "ptr"):
            self.field_setters.append(f"CSharp_{k.name}_{m.name}_set")
        result = native_result_type(m.result)
        # A record, list or map field is lent by its address; the setter copies into it.
        read = f"&self->{member}" if m.result in ("ref", "ptr") else f"self->{member}"
        lines = [f"auto* self = static_cast<{k.native}*>(jself);",
                 self.result_statement(m.result, m.result_arg, read)]
        self.entry(result, f"CSharp_{k.name}_{m.name}_get", ["void* jself"], self.guarded(result, lines),
                   boolean=m.result == "bool")

    def write_hook(self, k, m):
        params = ["void* jself", "intptr_t handle"] + [
            f"{'void*' if p.kind == 'ref' else HOOK_POINTER_PARAM[p.kind]} arg_{p.name}" for p in m.params]
        result = {"string": "char*", "bool": "uint32_t"}.get(m.result, "void")
        zero = "" if result == "void" else " {}"
        for explicit in (False, True):
            lines = [f"auto* self = static_cast<{k.native}*>(jself);"]
            for p in m.params:
                self.convert_param(k, p, lines, zero)
            # A value carried in a record reaches the hook as a local record holding it.
            args = ", ".join([f"reinterpret_cast<{hook_handle_type(self.desc, m)}>(handle)"] + [
                f"{hook_code_record(p)}{{static_cast<int32_t>({p.name})}}" if hook_code_record(p) else p.name
                for p in m.params])
            call = f"self->{k.native}::{m.native_name}({args})" if explicit else f"self->{m.native_name}({args})"
            lines.append(self.result_statement(m.result, None, call))
            name = f"CSharp_{k.name}_{m.name}" + (f"SwigExplicit{k.name}" if explicit else "")
            # Both entry points of a hook check its arguments (after self and the handle).
            for i, p in enumerate(m.params):
                self.note_nullable(k, name, 2 + i, p)
            self.entry(result, name, params, self.guarded(result, lines), boolean=m.result == "bool")

    def director(self, k):
        hooks = k.hooks()
        out = [f"class SwigDirector_{k.name} : public {k.native}, public Swig::Director", "{", "public:",
               f"    using {k.native}::{k.native.split('::')[-1]};"]
        for h in hooks:
            types = ", ".join(["intptr_t"] + [hook_pointer(p) for p in h.params])
            out.append(f"    using Hook{h.slot} = {({'string': 'char*', 'bool': 'uint32_t'}).get(h.result, 'void')} (*)({types});")
        connect = ", ".join(f"Hook{h.slot} hook{h.slot}" for h in hooks)
        out.append(f"    void swig_connect_director({connect})\n    {{")
        for h in hooks:
            out.append(f"        m_Hook{h.slot} = hook{h.slot};")
        out.append("    }")
        for h in hooks:
            typed = ", ".join([f"{hook_handle_type(self.desc, h)} handle"] + [f"{hook_native(self.desc, p)} {p.name}" for p in h.params])
            names = ", ".join(["handle"] + [p.name for p in h.params])
            text = h.result == "string"
            answers = h.result in ("string", "bool")
            out.append(f"    {({'string': 'std::string', 'bool': 'bool'}).get(h.result, 'void')} {h.native_name}({typed}) override\n    {{")
            out.append(f"        const Hook{h.slot} hook = m_Hook{h.slot};")
            if answers:
                out.append(f"        if (hook == nullptr)\n            return {k.native}::{h.native_name}({names});")
            else:
                out.append(f"        if (hook == nullptr)\n        {{\n            {k.native}::{h.native_name}({names});\n            return;\n        }}")
            args = ["reinterpret_cast<intptr_t>(handle)"]
            for p in h.params:
                if p.kind == "string":
                    out.append(f"        const Swig::OwnedText {p.name}_text(Swig::StringResult({p.name}));")
                    args.append(f"{p.name}_text.Get()")
                elif p.kind == "bool":
                    args.append(f"{p.name} ? 1u : 0u")
                elif p.kind == "ref":
                    args.append(f"reinterpret_cast<int64_t>(&{p.name})")
                elif hook_code_record(p):
                    args.append(f"{p.name}.code")
                elif p.kind == "enum":
                    args.append(f"static_cast<int32_t>({p.name})")
                else:
                    args.append(p.name)
            if text:
                # The answer is a malloc'd text the director frees; null is reported as
                # "null string" and stands for the parameter the row names (empty without one).
                # The report is taken back and logged before the director returns: the hook
                # runs inside the SDK's own call, where no proxy waits to throw it.
                fallback = h.null_answer or "std::string()"
                out.append(f"        char* answer = hook({', '.join(args)});")
                out.append(f"        if (answer == nullptr)\n        {{\n            Swig::NullString();\n"
                           f"            Swig::ReportPendingHere();\n            return {fallback};\n        }}")
                out.append("        std::string result(answer);\n        std::free(answer);\n        return result;")
            elif h.result == "bool":
                out.append(f"        return hook({', '.join(args)}) != 0;")
            else:
                out.append(f"        hook({', '.join(args)});")
            out.append("    }")
        out.append("\nprivate:")
        for h in hooks:
            out.append(f"    Hook{h.slot} m_Hook{h.slot} = nullptr;")
        out.append("};\n")
        return "\n".join(out)

    # Containers -----------------------------------------------------------------------------

    def vector_value(self, c, raw, name, lines, zero):
        kind = c.args[0]
        element = vector_element_native(self.desc, c)
        if kind == "record":
            text = cpp_string(element_null_text(self.desc, c))
            lines.append(f"if ({raw} == nullptr)\n{{\n    Swig::NullArgument({text});\n    return{zero};\n}}")
            lines.append(f"const {element}& {name} = *static_cast<const {element}*>({raw});")
        elif kind == "text":
            lines.append(f"if ({raw} == nullptr)\n{{\n    Swig::NullString();\n    return{zero};\n}}")
            lines.append(f"const std::string {name}({raw});")
        elif kind == "enum":
            lines.append(f"const auto {name} = static_cast<{element}>({raw});")
        else:
            lines.append(f"const unsigned char {name} = static_cast<unsigned char>({raw});")

    def vector_source(self, c, raw, name, lines, zero):
        native = container_native_type(self.desc, c)
        text = cpp_string(container_null_text(self.desc, c))
        lines.append(f"if ({raw} == nullptr)\n{{\n    Swig::NullArgument({text});\n    return{zero};\n}}")
        lines.append(f"const {native}& {name} = *static_cast<const {native}*>({raw});")

    def element_result(self, c, expr, copy):
        kind = c.args[0]
        element = vector_element_native(self.desc, c)
        if kind == "record":
            return f"return new {element}({expr});" if copy else f"return static_cast<void*>(&{expr});"
        if kind == "text":
            return f"return Swig::StringResult({expr});"
        if kind == "enum":
            return f"return static_cast<int32_t>({expr});"
        return f"return static_cast<uint8_t>({expr});"

    def write_vector(self, c):
        native = container_native_type(self.desc, c)
        kind = c.args[0]
        value_type = {"record": "void*", "text": "const char*", "enum": "int32_t", "byte": "uint8_t"}[kind]
        item_result = {"record": "void*", "text": "char*", "enum": "int32_t", "byte": "uint8_t"}[kind]
        ops = f"Swig::VectorOps<{vector_element_native(self.desc, c)}>"
        n = c.name
        selfline = f"auto& self = *static_cast<{native}*>(jself);"

        def op(result, name, params, lines, boolean=False):
            self.entry(result, name, params, self.guarded(result, lines), boolean)

        op("void", f"CSharp_{n}_Clear", ["void* jself"], [selfline, "self.clear();"])
        lines = [selfline]
        self.vector_value(c, "arg_value", "value", lines, "")
        op("void", f"CSharp_{n}_Add", ["void* jself", f"{value_type} arg_value"], lines + ["self.push_back(value);"])
        op("uint32_t", f"CSharp_{n}_size", ["void* jself"], [selfline, f"return {ops}::Size(self);"])
        op("uint32_t", f"CSharp_{n}_capacity", ["void* jself"], [selfline, f"return {ops}::Capacity(self);"])
        op("void", f"CSharp_{n}_reserve", ["void* jself", "uint32_t n"], [selfline, f"{ops}::Reserve(self, n);"])
        op("void*", f"CSharp_new_{n}__SWIG_0", [], [f"return new {native}();"])
        lines = []
        self.vector_source(c, "arg_other", "other", lines, " {}")
        op("void*", f"CSharp_new_{n}__SWIG_1", ["void* arg_other"], lines + [f"return new {native}(other);"])
        op("void*", f"CSharp_new_{n}__SWIG_2", ["int32_t capacity"], [f"return {ops}::NewWithCapacity(capacity);"])
        op(item_result, f"CSharp_{n}_getitemcopy", ["void* jself", "int32_t index"],
           [selfline, self.element_result(c, f"{ops}::At(self, index)", True)])
        op(item_result, f"CSharp_{n}_getitem", ["void* jself", "int32_t index"],
           [selfline, self.element_result(c, f"{ops}::At(self, index)", False)])
        lines = [selfline]
        self.vector_value(c, "arg_value", "value", lines, "")
        op("void", f"CSharp_{n}_setitem", ["void* jself", "int32_t index", f"{value_type} arg_value"],
           lines + [f"{ops}::SetItem(self, index, value);"])
        lines = [selfline]
        self.vector_source(c, "arg_other", "other", lines, "")
        op("void", f"CSharp_{n}_AddRange", ["void* jself", "void* arg_other"], lines + [f"{ops}::AddRange(self, other);"])
        op("void*", f"CSharp_{n}_GetRange", ["void* jself", "int32_t index", "int32_t count"],
           [selfline, f"return {ops}::GetRange(self, index, count);"])
        lines = [selfline]
        self.vector_value(c, "arg_value", "value", lines, "")
        op("void", f"CSharp_{n}_Insert", ["void* jself", "int32_t index", f"{value_type} arg_value"],
           lines + [f"{ops}::Insert(self, index, value);"])
        lines = [selfline]
        self.vector_source(c, "arg_other", "other", lines, "")
        op("void", f"CSharp_{n}_InsertRange", ["void* jself", "int32_t index", "void* arg_other"],
           lines + [f"{ops}::InsertRange(self, index, other);"])
        op("void", f"CSharp_{n}_RemoveAt", ["void* jself", "int32_t index"], [selfline, f"{ops}::RemoveAt(self, index);"])
        op("void", f"CSharp_{n}_RemoveRange", ["void* jself", "int32_t index", "int32_t count"],
           [selfline, f"{ops}::RemoveRange(self, index, count);"])
        lines = []
        self.vector_value(c, "arg_value", "value", lines, " {}")
        op("void*", f"CSharp_{n}_Repeat", [f"{value_type} arg_value", "int32_t count"],
           lines + [f"return {ops}::Repeat(value, count);"])
        op("void", f"CSharp_{n}_Reverse__SWIG_0", ["void* jself"], [selfline, f"{ops}::Reverse(self);"])
        op("void", f"CSharp_{n}_Reverse__SWIG_1", ["void* jself", "int32_t index", "int32_t count"],
           [selfline, f"{ops}::Reverse(self, index, count);"])
        lines = [selfline]
        self.vector_source(c, "arg_other", "other", lines, "")
        op("void", f"CSharp_{n}_SetRange", ["void* jself", "int32_t index", "void* arg_other"],
           lines + [f"{ops}::SetRange(self, index, other);"])
        if kind in ("text", "byte"):
            for name, result, call in (("Contains", "uint32_t", "{ops}::IndexOf(self, value) >= 0 ? 1u : 0u"),
                                       ("IndexOf", "int32_t", "{ops}::IndexOf(self, value)"),
                                       ("LastIndexOf", "int32_t", "{ops}::LastIndexOf(self, value)"),
                                       ("Remove", "uint32_t", "{ops}::Remove(self, value) ? 1u : 0u")):
                lines = [selfline]
                self.vector_value(c, "arg_value", "value", lines, " {}")
                op(result, f"CSharp_{n}_{name}", ["void* jself", f"{value_type} arg_value"],
                   lines + ["return " + call.format(ops=ops) + ";"], name in ("Contains", "Remove"))
        self.entry("void", f"CSharp_delete_{n}", ["void* jself"], delete_body(native, "jself", c.held))

    def write_map(self, c):
        native = container_native_type(self.desc, c)
        key_kind, value_kind = c.args[0], c.args[1]
        key_native = "std::string" if key_kind == "text" else c.args[2]
        value_native = map_value_native(self.desc, c)
        ops = f"Swig::MapOps<{key_native}, {value_native}>"
        n = c.name
        selfline = f"auto& self = *static_cast<{native}*>(jself);"
        key_type = "const char*" if key_kind == "text" else "int32_t"
        # An enumeration value crosses as its 32-bit number, as an int value does.
        value_type = {"text": "const char*", "int": "int32_t", "enum": "int32_t", "record": "void*"}[value_kind]
        value_result = {"text": "char*", "int": "int32_t", "enum": "int32_t", "record": "void*"}[value_kind]
        key_result = "char*" if key_kind == "text" else "int32_t"

        def key(lines, zero):
            if key_kind == "text":
                lines.append(f"if (arg_key == nullptr)\n{{\n    Swig::NullString();\n    return{zero};\n}}")
                lines.append("const std::string key(arg_key);")
            else:
                lines.append(f"const auto key = static_cast<{key_native}>(arg_key);")

        def value(lines):
            if value_kind == "text":
                lines.append("if (arg_value == nullptr)\n{\n    Swig::NullString();\n    return;\n}")
                lines.append("const std::string value(arg_value);")
            elif value_kind == "int":
                lines.append("const int value = arg_value;")
            elif value_kind == "enum":
                lines.append(f"const auto value = static_cast<{value_native}>(arg_value);")
            else:
                text = cpp_string(f"std::map< std::string,{value_native} >::mapped_type const & type is null")
                lines.append(f"if (arg_value == nullptr)\n{{\n    Swig::NullArgument({text});\n    return;\n}}")
                lines.append(f"const {value_native}& value = *static_cast<const {value_native}*>(arg_value);")

        def value_out(expr):
            if value_kind == "text":
                return f"return Swig::StringResult({expr});"
            if value_kind == "int":
                return f"return {expr};"
            if value_kind == "enum":
                return f"return static_cast<int32_t>({expr});"
            return f"return static_cast<void*>(&{expr});"

        def op(result, name, params, lines, boolean=False):
            self.entry(result, name, params, self.guarded(result, lines), boolean)

        op("void*", f"CSharp_new_{n}__SWIG_0", [], [f"return new {native}();"])
        text = cpp_string(container_null_text(self.desc, c))
        op("void*", f"CSharp_new_{n}__SWIG_1", ["void* arg_other"],
           [f"if (arg_other == nullptr)\n{{\n    Swig::NullArgument({text});\n    return {{}};\n}}",
            f"return new {native}(*static_cast<const {native}*>(arg_other));"])
        op("uint32_t", f"CSharp_{n}_size", ["void* jself"], [selfline, "return static_cast<uint32_t>(self.size());"])
        op("uint32_t", f"CSharp_{n}_empty", ["void* jself"], [selfline, "return self.empty() ? 1u : 0u;"], True)
        op("void", f"CSharp_{n}_Clear", ["void* jself"], [selfline, "self.clear();"])
        lines = [selfline]
        key(lines, " {}")
        op(value_result, f"CSharp_{n}_getitem", ["void* jself", f"{key_type} arg_key"],
           lines + [value_out(f"{ops}::GetItem(self, key)")])
        lines = [selfline]
        key(lines, "")
        value(lines)
        op("void", f"CSharp_{n}_setitem", ["void* jself", f"{key_type} arg_key", f"{value_type} arg_value"],
           lines + ["self[key] = value;"])
        lines = [selfline]
        key(lines, " {}")
        op("uint32_t", f"CSharp_{n}_ContainsKey", ["void* jself", f"{key_type} arg_key"],
           lines + ["return self.find(key) != self.end() ? 1u : 0u;"], True)
        lines = [selfline]
        key(lines, "")
        value(lines)
        op("void", f"CSharp_{n}_Add", ["void* jself", f"{key_type} arg_key", f"{value_type} arg_value"],
           lines + [f"{ops}::Add(self, key, value);"])
        lines = [selfline]
        key(lines, " {}")
        op("uint32_t", f"CSharp_{n}_Remove", ["void* jself", f"{key_type} arg_key"],
           lines + [f"return {ops}::Remove(self, key) ? 1u : 0u;"], True)
        op("void*", f"CSharp_{n}_create_iterator_begin", ["void* jself"], [selfline, f"return {ops}::Begin(self);"])
        keyout = ("return Swig::StringResult({0});" if key_kind == "text" else "return static_cast<int32_t>({0});")
        op(key_result, f"CSharp_{n}_get_next_key", ["void* jself", "void* iterator"],
           ["static_cast<void>(jself);",
            keyout.format(f"{ops}::NextKey(*static_cast<{ops}::Iterator*>(iterator))")])
        self.entry("void", f"CSharp_{n}_destroy_iterator", ["void* jself", "void* iterator"],
                   f"    static_cast<void>(jself);\n    delete static_cast<{ops}::Iterator*>(iterator);\n")
        self.entry("void", f"CSharp_delete_{n}", ["void* jself"], f"    delete static_cast<{native}*>(jself);\n")


def delete_body(native, name, held):
    """A delete entry point's body; a held type's waits for the requests that hold it."""
    if not held:
        return f"    delete static_cast<{native}*>({name});\n"
    return (f"    Swig::DeleteUnlessHeld({name}, [](void* object) {{ delete static_cast<{native}*>(object); }});\n")


def module_texts(desc):
    """The text constants as objects every entry-point source shares: built in table order at
    start-up, before any entry point runs, and destroyed at process exit."""
    texts = [c for c in desc.constants if c.kind == "string"]
    if not texts:
        return []
    lines = ["// The module's text constants, built in this order at start-up and destroyed at exit;",
             "// their getters hand them out through the string callback.", "namespace Swig::ModuleText", "{"]
    lines += [f"inline const std::string {c.name} = {c.expr};" for c in texts]
    lines += ["} // namespace Swig::ModuleText", ""]
    return lines


def emit_native(desc, out):
    w = NativeWriter(desc)
    for c in desc.containers:
        if c.kind == "vector":
            w.write_vector(c)
        else:
            w.write_map(c)
    w.delegate_aliases = []
    for k in desc.classes:
        w.write_class(k)
    w.owner = None
    for c in desc.constants:
        w.write_constant(c)
    w.place()
    callable_decls = w.callable_layer()
    # Each managed enumeration member keeps the value of the native enumerator it mirrors.
    checks = [f"static_assert(static_cast<int64_t>({native}) == {value}, {cpp_string(e.name + '.' + name)});"
              for e in desc.enums for name, value, native in e.members]
    checks += own_name_checks(desc)
    if checks:
        w.defs.insert(0, "\n".join(checks) + "\n")
    header = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the native entry points.",
              "#pragma once", "", "#include <cstdint>", "", 'extern "C"', "{"]
    header += w.decls
    header += ["", "// The C-callable layer: every entry point also as Bml_<name>, over the same code."]
    header += callable_decls
    header += ["}", ""]
    write(os.path.join(out, "BmlEntryPoints.h"), "\n".join(header))
    directors = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the directors.", "#pragma once", "",
                 '#include "bindings/native/BindingRuntime.h"', ""]
    directors += [f'#include "{inc}"' for inc in desc.includes]
    directors += ["", "#include <cstdint>", "#include <cstdlib>", "#include <string>", ""]
    for k in desc.classes:
        if k.director:
            directors.append(w.director(k))
    write(os.path.join(out, "BmlDirectors.h"), "\n".join(directors))
    write(os.path.join(out, "BmlHookNames.h"), hook_names(desc))
    head = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the native entry points.",
            '#include "BmlEntryPoints.h"', '#include "BmlDirectors.h"', "",
            '#include "bindings/native/BindingRuntime.h"', '#include "bindings/native/CallbackHandle.h"',
            '#include "bindings/native/CloudLog.h"', '#include "bindings/native/Containers.h"', "",
            "#include <functional>", "#include <map>", "#include <memory>", "#include <string>",
            "#include <vector>", "",
            '#pragma GCC diagnostic ignored "-Wunused-variable"', ""]
    head += module_texts(desc)
    head += ['extern "C"', "{"]
    write_parts(out, "BmlEntryPoints", head, w.defs, ["}", ""])
    return w


# Source files each large output is shared out over: the first has the plain name, the others
# a number (BmlEntryPoints1.cpp, ...). The build lists the same files.
SOURCE_PARTS = 3


def split_parts(definitions):
    """The definitions in their order, cut into SOURCE_PARTS runs of about equal text size."""
    return split_runs(definitions, SOURCE_PARTS)


def write_parts(out, stem, head, definitions, tail):
    for index, part in enumerate(split_parts(definitions)):
        write(os.path.join(out, part_name(stem, index)), "\n".join(head + part + tail))


# ---------------------------------------------------------------------------------------------
# Managed proxies and the stub class


def stub_name(entry):
    return entry[len("CSharp_"):]


class ManagedWriter:
    def __init__(self, desc, native):
        self.desc = desc
        self.native = native
        self.decl = []
        self.defs = []
        self.registrations = []
        self.delegate_aliases = []

    # The stub class ---------------------------------------------------------------------------

    def stubs(self):
        decl = ["struct BmlPINVOKE", "{"]
        defs = []
        # The runtime's registration hooks come first, under their own names: function
        # pointers of the managed callbacks go in unchanged (11, 3, 1 and 1 of them).
        for hook, kind, count in (("SWIGRegisterExceptionCallbacks_Bml", "SWIG_CSharpExceptionCallback_t", 11),
                                  ("SWIGRegisterExceptionArgumentCallbacks_Bml", "SWIG_CSharpExceptionArgumentCallback_t", 3),
                                  ("SWIGRegisterStringCallback_Bml", "SWIG_CSharpStringHelperCallback", 1),
                                  ("SWIGRegisterPendingReportCallback_Bml", "SWIG_CSharpPendingReportCallback_t", 1)):
            params = ", ".join(f"void* callback{i}" for i in range(count))
            args = ", ".join(f"reinterpret_cast<{kind}>(callback{i})" for i in range(count))
            decl.append(f"    static void {hook}({params});")
            defs.append(f"void BmlPINVOKE::{hook}({params})\n{{\n"
                        f"    static std::atomic<decltype(&::{hook})> s_Slot{{nullptr}};\n"
                        f"    auto slot = s_Slot.load(std::memory_order_relaxed);\n"
                        f"    if (slot == nullptr)\n    {{\n        slot = &::{hook};\n"
                        f"        s_Slot.store(slot, std::memory_order_relaxed);\n    }}\n"
                        f"    slot({args});\n}}\n")
        for name, (result, params, boolean) in self.native.entries.items():
            managed_params, args, texts, outs = [], [], [], []
            for t, n in params:
                if n in self.native.out_texts.get(name, ()):
                    # A text output: a null word goes in, the text left there comes out as a
                    # managed string in the caller's variable (which may be null: then dropped).
                    managed_params.append(f"System::String** {n}")
                    texts.append(f"    char* {n}_text = nullptr;")
                    args.append(f"&{n}_text")
                    outs.append(n)
                elif t == "const char*":
                    managed_params.append(f"System::String* {n}")
                    texts.append(f"    const Bml::detail::NativeText {n}_text({n});")
                    args.append(f"{n}_text.Get()")
                else:
                    managed_params.append(f"{t} {n}")
                    args.append(n)
            if result == "char*":
                managed_result = "System::String*"
            elif boolean:
                managed_result = "bool"
            else:
                managed_result = result
            sig = f"{managed_result} {stub_name(name)}({', '.join(managed_params)})"
            decl.append(f"    static {sig};")
            call = f"slot({', '.join(args)})"
            if outs:
                post = "".join(f"    if ({n} != nullptr)\n        *{n} = Managed::detail::NativeTextToManaged({n}_text);\n"
                               f"    std::free({n}_text);\n" for n in outs)
                ret = (f"    const auto result = {call};\n" + post + "    return result;"
                       if result != "void" else f"    {call};\n" + post.rstrip("\n"))
            elif result == "char*":
                ret = f"    return Bml::detail::TakeNativeText({call});"
            elif boolean:
                ret = f"    return {call} != 0;"
            elif result == "void":
                ret = f"    {call};"
            else:
                ret = f"    return {call};"
            defs.append(f"{managed_result} BmlPINVOKE::{stub_name(name)}({', '.join(managed_params)})\n{{\n"
                        f"    static std::atomic<decltype(&{name})> s_Slot{{nullptr}};\n"
                        f"    auto slot = s_Slot.load(std::memory_order_relaxed);\n"
                        f"    if (slot == nullptr)\n    {{\n        slot = &{name};\n"
                        f"        s_Slot.store(slot, std::memory_order_relaxed);\n    }}\n"
                        + "".join(t + "\n" for t in texts)
                        + ret + "\n}\n")
        decl.append("};\n")
        return "\n".join(decl), defs

    # Proxy classes -----------------------------------------------------------------------------

    def proxy_common(self, name, director_slots=0, base=None):
        if base is not None:
            # A derived proxy keeps its own, unconverted address; the base's fields hold the
            # address converted to the base and the ownership flag.
            d = [f"class {name} : public {base}", "{", class_macro(name, base), "", "public:",
                 "    ZZ_FIELD(void*, swigCPtr);"]
        else:
            d = [f"class {name} : public System::Object", "{", class_macro(name, "System::Object"),
                 "    ZZ_IMPLEMENTS(System::IDisposable);", "", "public:",
                 "    ZZ_FIELD(void*, swigCPtr);", "    ZZ_FIELD(bool, swigCMemOwn);"]
        for i in range(director_slots):
            d.append(f"    ZZ_FIELD(SwigDelegate{name}_{i}*, swigDelegate{i});")
        d += [f"    // The internal constructor: a proxy over cPtr, owning it when cMemoryOwn.",
              f"    static {name}* Wrap(void* cPtr, bool cMemoryOwn);",
              f"    static void* getCPtr({name}* obj);",
              "    void Dispose();", "    ZZ_METHOD(Dispose);",
              "    static void ZzFinalize(System::Object* self);"]
        return d

    def proxy_common_defs(self, name, delete_entry, director=None, klass=None):
        base = klass.base if klass is not None else None
        connect = ""
        disconnect = ""
        setup = "    self->swigCPtr = cPtr;\n    self->swigCMemOwn = cMemoryOwn;\n"
        if base is not None:
            setup = (f"    self->{base}::swigCPtr = BmlPINVOKE::{name}_SWIGUpcast(cPtr);\n"
                     f"    self->swigCMemOwn = cMemoryOwn;\n    self->swigCPtr = cPtr;\n")
        if director is not None:
            # Connected for good: the slots' entry functions stay valid for the process, so
            # callbacks of requests made before a wrapper's Dispose still arrive after it.
            # Also over a null pointer: the connect entry point ignores a null object.
            connect = "    self->SwigDirectorConnect();\n"
        delete = ""
        if klass is not None and klass.service:
            # A service wrapper's own Dispose makes no native call: nothing managed releases a
            # service, and the base's Dispose deletes only what the wrapper owns.
            pass
        elif delete_entry:
            delete = (f"        if (swigCMemOwn)\n        {{\n            swigCMemOwn = false;\n"
                      f"            BmlPINVOKE::{stub_name(delete_entry)}(swigCPtr);\n        }}\n")
        retain = ""
        if klass is not None and klass.service:
            # The retain entry point ignores a null service.
            retain = "    self->Retain();\n"
        tail = "    Managed::SuppressFinalize(this);\n"
        if base is not None:
            tail += f"    {base}::Dispose();\n"
        return (f"{name}* {name}::Wrap(void* cPtr, bool cMemoryOwn)\n{{\n"
                f"    {name}* self = Managed::New<{name}>();\n"
                f"{setup}{connect}{retain}    return self;\n}}\n\n"
                f"void* {name}::getCPtr({name}* obj)\n{{\n    return obj != nullptr ? obj->swigCPtr : nullptr;\n}}\n\n"
                f"void {name}::Dispose()\n{{\n    Managed::MonitorScope lock(this);\n"
                f"    if (swigCPtr != nullptr)\n    {{\n{disconnect}{delete}        swigCPtr = nullptr;\n    }}\n"
                f"{tail}}}\n\n"
                f"void {name}::ZzFinalize(System::Object* self)\n{{\n"
                f"    Bml::detail::FinalizeProxy(self, [](System::Object* o) {{ static_cast<{name}*>(o)->Dispose(); }});\n}}\n")

    def mtype(self, kind, arg, klass=None):
        if kind in ("ptr", "ref", "copy"):
            return f"{arg}*"
        if kind == "handle" and klass is not None:
            # The callback type of the hook the delegate is bound to.
            owner, hook = handle_target(self.desc, klass, Param(kind, arg, "", None))
            callback = hook.callback
            return f"{callback[len('Bml.'):]}*" if callback.startswith("Bml.") else f"{owner.name}_{callback}*"
        if kind == "outstring":
            return "System::String**"
        return managed_type(self.desc, kind, arg)

    def arg_expr(self, klass, m, p):
        if p.kind in ("ptr", "ref"):
            return f"{p.arg}::getCPtr({p.name})"
        if p.kind == "bool":
            return f"{p.name} ? 1u : 0u"
        if p.kind == "handle" and p.nulltype is not None:
            # Taken by value: a null delegate is no handler at all.
            return f"{p.name} != nullptr ? Bml::detail::NewCallbackHandle({p.name}) : 0"
        if p.kind == "handle":
            return f"Bml::detail::NewCallbackHandle({p.name})"
        if p.kind == "fnptr":
            return f"Bml::detail::LogCallbackPointer({p.name})"
        if p.kind == "outstring":
            return p.name
        if p.kind == "enum" and self.desc.managed_enum(p.arg) is not None:
            return f"static_cast<int32_t>({p.name})"
        return p.name

    def result_wrap(self, kind, arg, expr):
        if kind == "ptr":
            return f"Bml::detail::WrapBorrowed<{arg}>({expr})"
        if kind == "ref":
            return f"{arg}::Wrap({expr}, false)"
        if kind == "copy":
            # A copy is an owning proxy whatever the address; zero only follows a reported failure.
            return f"{arg}::Wrap({expr}, true)"
        if kind == "enum" and self.desc.managed_enum(arg) is not None:
            return f"static_cast<{self.desc.managed_enum(arg).name}>({expr})"
        return expr

    def reports(self, entry):
        """Whether the entry point can report a failure: it checks an argument, or hands a text
        the SDK fills in back through the caller's word. (A module refused for not being part of
        a service is reported too, but only a caller holding a module of its own can meet that:
        the members keep to the check of their arguments.)"""
        return entry in self.native.nullables or entry in self.native.out_texts

    def call_body(self, entry, args, kind, arg, instance, check=True):
        lines = []
        if instance:
            lines.append("    Bml::detail::CheckLive(swigCPtr);")
        call = f"BmlPINVOKE::{stub_name(entry)}({', '.join(args)})"
        test = ["    Bml::SWIGPendingException::ThrowIfPending();"] if check else []
        target = self.desc.klass(arg) if kind == "ptr" else None
        if kind == "void":
            lines += [f"    {call};"] + test
        elif test and isinstance(target, Klass) and target.service:
            # A service object is made only once the call is known to have succeeded: making one
            # connects its director and takes a use of the native service.
            lines += [f"    void* raw = {call};"] + test + [f"    return {self.result_wrap(kind, arg, 'raw')};"]
        else:
            lines += [f"    auto result = {self.result_wrap(kind, arg, call)};"] + test + ["    return result;"]
        return "\n".join(lines)

    def write_class(self, k):
        hooks = k.hooks()
        d = self.proxy_common(k.name, len(hooks), k.base)
        delete = f"CSharp_delete_{k.name}" if any(m.kind == "delete" for m in k.members) else None
        defs = [self.proxy_common_defs(k.name, delete, k if k.director else None, k)]
        if k.service:
            # Each wrapper counts as one user of the service; nothing managed releases it.
            d.append("    void Retain();")
            defs.append(f"void {k.name}::Retain()\n{{\n    BmlPINVOKE::{k.name}_retain(swigCPtr);\n}}\n")
        for m in k.members:
            if m.kind == "manual":
                d.append(f"    {m.expr}")
            elif m.kind == "new":
                variants = overloads(m)
                for index, count in enumerate(variants):
                    entry = entry_name(k, m, index, len(variants))
                    params = m.params[:count]
                    sig = ", ".join(f"{self.mtype(p.kind, p.arg)} {p.name}" for p in params)
                    d.append(f"    static {k.name}* New({sig});")
                    args = ", ".join(self.arg_expr(k, m, p) for p in params)
                    test = ("    Bml::SWIGPendingException::ThrowIfPending();\n"
                            if m.check or self.reports(entry) else "")
                    defs.append(f"{k.name}* {k.name}::New({sig})\n{{\n"
                                f"    void* cPtr = BmlPINVOKE::{stub_name(entry)}({args});\n"
                                + constructed(k.name, test, k.reconnect))
            elif m.kind in ("method", "static") and m.managed_member:
                variants = overloads(m)
                for index, count in enumerate(variants):
                    entry = entry_name(k, m, index, len(variants))
                    params = m.params[:count]
                    sig = ", ".join(f"{self.mtype(p.kind, p.arg, k)} {p.name}" for p in params)
                    result = self.mtype(m.managed_result or m.result, m.result_arg)
                    instance = m.kind == "method"
                    name = m.managed
                    if m.name.endswith("_get") and not params:
                        name = f"get_{m.managed}"
                    d.append(f"    {'' if instance else 'static '}{result} {name}({sig});")
                    args = (["swigCPtr"] if instance else []) + [self.arg_expr(k, m, p) for p in params]
                    # Handles are made in parameter order (an argument list would leave the order open).
                    handles = [p for p in params if p.kind == "handle"]
                    early = ""
                    if len(handles) > 1:
                        early = "".join(f"    const intptr_t {p.name}_handle = {self.arg_expr(k, m, p)};\n" for p in handles)
                        args = (["swigCPtr"] if instance else []) + [f"{p.name}_handle" if p.kind == "handle" else
                                                                     self.arg_expr(k, m, p) for p in params]
                    check = m.check if m.check is not None else (k.checkall or self.reports(entry))
                    body = self.call_body(entry, args, m.result, m.result_arg, instance, check)
                    if early:
                        live = "    Bml::detail::CheckLive(swigCPtr);\n"
                        body = body.replace(live, live + early, 1) if instance else early + body
                    defs.append(f"{result} {k.name}::{name}({sig})\n{{\n{body}\n}}\n")
            elif m.kind == "field" and m.managed_member:
                t = self.mtype(m.result, m.result_arg)
                d.append(f"    {t} get_{m.managed}();")
                d.append(f"    void set_{m.managed}({t} value);")
                setarg = self.arg_expr(k, m, Param(m.result, m.result_arg, "value", None))
                # Only a text can fail to read (unless the row says nocheck=get), and only a text
                # or a refused null to write: the other accessors do not test for a pending error.
                get_check = m.result == "string" and not m.get_nocheck
                set_check = m.result not in FIELD_SCALARS
                # A record, list or map member reads as a proxy into its record, null for a zero address.
                get_kind = "ptr" if m.result == "ref" else m.result
                defs.append(f"{t} {k.name}::get_{m.managed}()\n{{\n"
                            f"{self.call_body(f'CSharp_{k.name}_{m.name}_get', ['swigCPtr'], get_kind, m.result_arg, True, get_check)}\n}}\n")
                # A write to a record that is gone reaches the entry point, which ignores a null
                # record, so the setter makes no disposed-proxy test.
                defs.append(f"void {k.name}::set_{m.managed}({t} value)\n{{\n"
                            f"{self.call_body(f'CSharp_{k.name}_{m.name}_set', ['swigCPtr', setarg], 'void', None, False, set_check)}\n}}\n")
        if k.director:
            d.append("    void SwigDirectorConnect();")
            if k.derived_query:
                # Whether a class derived from this director declares the method itself.
                d.append("    bool SwigDerivedClassHasMethod(System::String* methodName, int32_t parameterCount);")
                defs.append(f"bool {k.name}::SwigDerivedClassHasMethod(System::String* methodName, int32_t parameterCount)\n{{\n"
                            f"    return Bml::detail::DerivedClassHasMethod(this, Managed::ClassOf<{k.name}>(), methodName, parameterCount);\n}}\n")
            connect = [f"void {k.name}::SwigDirectorConnect()\n{{"]
            pointers = []
            for h in hooks:
                text = h.result == "string"
                flag = h.result == "bool"
                mresult = {"string": "System::String*", "bool": "uint32_t"}.get(h.result, "void")
                nresult = {"string": "char*", "bool": "uint32_t"}.get(h.result, "void")
                uresult = {"string": "System::String*", "bool": "bool"}.get(h.result, "void")
                ptypes = ["int64_t"] + [hook_pointer(p) for p in h.params]
                mtypes = ["int64_t"] + ["System::String*" if p.kind == "string" else hook_pointer(p)
                                        for p in h.params]
                # callback=Bml.<Name> names a callback type of the namespace itself, not nested.
                top_level = h.callback.startswith("Bml.")
                ctype = h.callback[len("Bml."):] if top_level else f"{k.name}_{h.callback}"
                user = ", ".join(f"{self.mtype(p.kind, p.arg)} {p.name}" for p in h.params)
                d.append(f"    static {mresult} SwigDirector{h.managed}({', '.join(f'{t} a{i}' for i, t in enumerate(mtypes))});")
                d.append(f"    ZZ_METHOD(SwigDirector{h.managed});")
                d.append(f"    ZZ_NATIVE_CALLBACK(SwigDelegate{k.name}_{h.slot});")
                d.append(f"    static {uresult} Invoke{h.managed}({ctype}* callback{', ' if user else ''}{user});")
                conv = []
                for i, p in enumerate(h.params, 1):
                    if p.kind == "enum" and self.desc.managed_enum(p.arg) is not None:
                        conv.append(f"static_cast<{self.desc.managed_enum(p.arg).name}>(a{i})")
                    elif p.kind == "bool":
                        conv.append(f"a{i} != 0")
                    elif p.kind == "ref":
                        # A hook's value by reference: a non-owning proxy over its address.
                        conv.append(f"{p.arg}::Wrap(reinterpret_cast<void*>(a{i}), false)")
                    else:
                        conv.append(f"a{i}")
                defs.append(f"{mresult} {k.name}::SwigDirector{h.managed}({', '.join(f'{t} a{i}' for i, t in enumerate(mtypes))})\n{{\n"
                            f"    auto* callback = static_cast<{ctype}*>(\n"
                            f"        Managed::CastClass(Bml::detail::CallbackTarget(a0), Managed::ClassOf<{ctype}>()));\n"
                            f"    {'return ' if text or flag else ''}Invoke{h.managed}(callback{', ' if conv else ''}{', '.join(conv)}){' ? 1u : 0u' if flag else ''};\n}}\n")
                check = ""
                if any(p.kind in ("string", "ptr", "ref") for p in h.params):
                    check = "    Bml::SWIGPendingException::ThrowIfPending();\n"
                refs = [f"&{p.name}" if p.kind not in ("string", "ref", "ptr") else p.name for p in h.params]
                call = "Managed::InvokeDelegate(callback, args)"
                if text:
                    call = f"return Managed::Cast<System::String>({call})"
                elif flag:
                    call = (f"System::Object* answer = {call};\n"
                            "    return answer != nullptr && Managed::UnboxValue<bool>(answer)")
                defs.append(f"{uresult} {k.name}::Invoke{h.managed}({ctype}* callback{', ' if user else ''}{user})\n{{\n"
                            f"{check}    if (callback == nullptr)\n"
                            f"        Managed::RaiseStandard(Managed::StandardException::ArgumentNull, \"callback\");\n"
                            f"    void* args[] = {{{', '.join(refs + ['nullptr'])}}};\n"
                            f"    {call};\n}}\n")
                slot_type = f"SwigDelegate{k.name}_{h.slot}"
                connect.append(f"    swigDelegate{h.slot} = static_cast<{slot_type}*>(Managed::CreateDelegate(Managed::ClassOf<{slot_type}>(), nullptr,\n"
                               f"        Managed::FindMethod(Managed::ClassOf<{k.name}>(), \"SwigDirector{h.managed}\", {len(mtypes)}, 0)));")
                connect.append(f"    void* hook{h.slot} = reinterpret_cast<void*>(\n"
                               f"        Managed::NativeCallable<{nresult}({', '.join(ptypes)})>::GetFunctionPointer(swigDelegate{h.slot}));")
                pointers.append(f"hook{h.slot}")
                # The user's callback type is nested in the class scripts call: a service's in
                # its module's proxy (Bml.Payment.SuccessCallback), any other in its own.
                outer = k.base if k.service and k.base is not None else k.name
                self.delegates.append((ctype, f"the user callback of {k.name}'s {h.managed}",
                                       [self.delegate_param(p.kind, p.arg) for p in h.params], h.result,
                                       None if top_level else f"{outer}/{h.callback}"))
                for also in h.also_callbacks:
                    self.delegate_aliases.append((ctype[:-len(h.callback)] + also if not top_level else also, ctype,
                                                  f"{outer}/{also}" if not top_level else None))
                slot_params = [("int64_t", "value", None)]
                for p in h.params:
                    if p.kind == "ref":
                        slot_params.append(("int64_t", "value", None))
                    elif p.kind == "enum":
                        # The slot carries the native form: the enumeration as an integer.
                        slot_params.append(("int32_t", "value", None))
                    else:
                        slot_params.append(self.delegate_param("uint" if p.kind == "bool" else p.kind, p.arg))
                self.delegates.append((slot_type, f"slot {h.slot} of {k.name}'s director", slot_params,
                                       "uint" if flag else h.result, None))
            connect.append(f"    BmlPINVOKE::{k.name}_director_connect({', '.join(['swigCPtr'] + pointers)});\n}}\n")
            defs.append("\n".join(connect))
        d.append("};\n")
        self.decl.append("\n".join(d))
        self.defs.append("\n".join(defs))
        self.registrations.append(k.name)

    # Delegate types ------------------------------------------------------------------------------

    def delegate_param(self, kind, arg):
        """(managed type, how it crosses, managed class name) of one delegate parameter."""
        if kind == "string":
            return ("System::String*", "text", None)
        if kind in ("ptr", "ref", "copy"):
            return (f"{arg}*", "proxy", arg)
        if kind == "bool":
            return ("bool", "bool", None)
        if kind == "long32":
            return ("int64_t", "value", None)
        return (managed_type(self.desc, kind, arg), "value", None)

    def delegate_type(self, name, what, params, result="void", managed=None):
        text = result == "string"
        value = {"bool": "bool", "uint": "uint32_t"}.get(result)
        r = "System::String*" if text else value or "void"
        typed = [f"{t} a{i}" for i, (t, _, _) in enumerate(params)]
        plain = ", ".join(typed)
        lead = plain + ", " if typed else ""
        decl = (f"// {what}\nstruct {name} : System::MulticastDelegate\n{{\n"
                + (f"    ZZ_BML_NESTED_CLASS({name}, System::MulticastDelegate, {cpp_string(managed)});\n\npublic:\n"
                   if managed else f"    ZZ_CLASS({name}, System::MulticastDelegate);\n\npublic:\n") +
                f"    static {name}* New(System::Object* target, const Managed::Method* method);\n"
                f"    {r} Invoke({plain});\n"
                "    ZZ_METHOD(Invoke);\n"
                "    // The native form: calls function, a native function of this signature.\n"
                f"    static {r} InvokeNative(void* function{', ' if typed else ''}{plain});\n"
                f"    Managed::AsyncResult* BeginInvoke({lead}System::Delegate* callback, System::Object* state);\n"
                f"    {r} EndInvoke(Managed::AsyncResult* result);\n"
                "    static System::Object* InvokePacked(System::Delegate* self, Managed::Array<System::Object*>* args);\n"
                "};\n")
        pointers = [f"a{i}" if how in ("text", "proxy") else f"&a{i}" for i, (_, how, _) in enumerate(params)]
        defs = [f"{name}* {name}::New(System::Object* target, const Managed::Method* method)\n{{\n"
                f"    return static_cast<{name}*>(Managed::CreateDelegate(Managed::ClassOf<{name}>(), target, method));\n}}\n",
                f"{r} {name}::Invoke({plain})\n{{\n    void* args[] = {{{', '.join(pointers + ['nullptr'])}}};\n"
                + ("    return Managed::Cast<System::String>(Managed::InvokeDelegate(this, args));\n}\n" if text
                   else f"    System::Object* answer = Managed::InvokeDelegate(this, args);\n"
                        f"    return answer != nullptr ? Managed::UnboxValue<{value}>(answer) : {value}{{}};\n}}\n" if value
                   else "    Managed::InvokeDelegate(this, args);\n}\n")]
        proxy = next((cls for _, how, cls in params if how == "proxy"), None)
        if proxy is not None:
            unused = "".join(f"    static_cast<void>(a{i});\n" for i in range(len(params)))
            message = cpp_string(f"Cannot marshal type 'Bml.{proxy.replace('_', '/')}'.")
            body = (f"    static_cast<void>(function);\n{unused}"
                    f"    Managed::RaiseStandard(Managed::StandardException::NotSupported, {message});\n")
        else:
            texts, args, types = [], [], []
            for i, (t, how, _) in enumerate(params):
                if how == "text":
                    texts.append(f"    const Bml::detail::NativeText a{i}_text(a{i});\n")
                    args.append(f"a{i}_text.Get()")
                    types.append("const char*")
                elif how == "bool":
                    args.append(f"a{i} ? 1u : 0u")
                    types.append("uint32_t")
                else:
                    args.append(f"a{i}")
                    types.append(t)
            native_result = "char*" if text else "uint32_t" if value else "void"
            call = f"reinterpret_cast<{native_result} (*)({', '.join(types)})>(function)({', '.join(args)})"
            if value:
                body = "".join(texts) + f"    return static_cast<{value}>({call}{' != 0' if value == 'bool' else ''});\n"
            elif text:
                # The native answer is a malloc'd text: copied into a managed string and freed.
                body = ("".join(texts) + f"    char* answer = {call};\n"
                        "    System::String* value = Managed::detail::NativeTextToManaged(answer);\n"
                        "    std::free(answer);\n    return value;\n")
            else:
                body = "".join(texts) + f"    {call};\n"
        defs.append(f"{r} {name}::InvokeNative(void* function{', ' if typed else ''}{plain})\n{{\n{body}}}\n")
        boxes, unboxes = [], []
        for i, (t, how, cls) in enumerate(params):
            if how in ("text", "proxy"):
                boxes.append(f"    (*args)[{i}] = a{i};\n")
                target = "System::String" if how == "text" else cls
                unboxes.append(f"Managed::Cast<{target}>((*args)[{i}])")
            else:
                boxes.append(f"    (*args)[{i}] = Managed::BoxValue<{t}>(a{i});\n")
                unboxes.append(f"Managed::UnboxValue<{t}>((*args)[{i}])")
        defs.append(f"Managed::AsyncResult* {name}::BeginInvoke({lead}System::Delegate* callback, System::Object* state)\n{{\n"
                    f"    auto* args = Managed::Array<System::Object*>::New({len(params)});\n" + "".join(boxes) +
                    f"    return Managed::BeginInvokeDelegate(this, args, &{name}::InvokePacked, callback, state);\n}}\n")
        if value:
            # A missing result raises NullReferenceException (the unboxing's own test).
            defs.append(f"{r} {name}::EndInvoke(Managed::AsyncResult* result)\n{{\n"
                        f"    return Managed::UnboxValue<{value}>(Managed::EndInvokeDelegate(this, result));\n}}\n")
            defs.append(f"System::Object* {name}::InvokePacked(System::Delegate* self, Managed::Array<System::Object*>* args)\n{{\n"
                        f"    static_cast<void>(args);\n"
                        f"    return Managed::BoxValue<{value}>(static_cast<{name}*>(self)->Invoke({', '.join(unboxes)}));\n}}\n")
        elif text:
            defs.append(f"{r} {name}::EndInvoke(Managed::AsyncResult* result)\n{{\n"
                        "    return Managed::Cast<System::String>(Managed::EndInvokeDelegate(this, result));\n}\n")
            defs.append(f"System::Object* {name}::InvokePacked(System::Delegate* self, Managed::Array<System::Object*>* args)\n{{\n"
                        f"    static_cast<void>(args);\n"
                        f"    return static_cast<{name}*>(self)->Invoke({', '.join(unboxes)});\n}}\n")
        else:
            defs.append(f"void {name}::EndInvoke(Managed::AsyncResult* result)\n{{\n"
                        "    Managed::EndInvokeDelegate(this, result);\n}\n")
            defs.append(f"System::Object* {name}::InvokePacked(System::Delegate* self, Managed::Array<System::Object*>* args)\n{{\n"
                        f"    static_cast<void>(args);\n"
                        f"    static_cast<{name}*>(self)->Invoke({', '.join(unboxes)});\n    return nullptr;\n}}\n")
        return decl, "\n".join(defs)

    # Module constants -----------------------------------------------------------------------

    def constants(self):
        """Members of Bml.BmlModule: a property per text constant, a read-only field per number."""
        decl, defs, reads = [], [], []
        for c in self.desc.constants:
            if c.kind == "string":
                decl.append(f"    static System::String* get_{c.name}();")
                decl.append(f"    ZZ_METHOD(get_{c.name});")
                defs.append(f"System::String* BmlModule::get_{c.name}()\n{{\n    EnsureInitialized();\n"
                            f"    return BmlPINVOKE::{c.name}_get();\n}}\n")
            else:
                # A read-only field: the set-up stores it once, managed code only reads it.
                decl.append(f"    static inline int32_t {c.name}{{}};")
                decl.append(f"    ZZ_DETAIL_SLOT(__COUNTER__, zzBuilder.AddStaticField(\"{c.name}\", ::Managed::TypeOf<int32_t>(), "
                            f"&{c.name}, ::Managed::kFieldAttrPublic | ::Managed::kFieldAttrStatic | "
                            f"::Managed::kFieldAttrInitOnly));")
                reads.append(f"    {c.name} = BmlPINVOKE::{c.name}_get();")
        decl.append("    static void ReadConstants();")
        defs.append("void BmlModule::ReadConstants()\n{\n" + "\n".join(reads) + "\n}\n")
        macro = "// The module constants of Bml.BmlModule, declared inside the class.\n#define ZZ_BML_MODULE_CONSTANTS \\\n"
        macro += " \\\n".join(decl) + "\n"
        return macro, "\n".join(defs)

    @staticmethod
    def enumerable_forms(n, element, d, defs):
        """The two enumerable-interface forms of GetEnumerator, beside the typed one: each is the
        explicit implementation of its interface's member and hands out a new enumerator."""
        d += [f"    using ZzTypedWalk = System::Collections::Generic::IEnumerator<{element}>;",
              "    System::Object* GetPlainEnumerator();",
              '    ZZ_METHOD_RETURNING("System.Collections.IEnumerable.GetEnumerator", GetPlainEnumerator,',
              "                        System::Collections::IEnumerator);",
              "    System::Object* GetInterfaceEnumerator();",
              '    ZZ_METHOD_RETURNING("System.Collections.Generic.IEnumerable`1.GetEnumerator", GetInterfaceEnumerator,',
              "                        ZzTypedWalk);"]
        for name in ("GetPlainEnumerator", "GetInterfaceEnumerator"):
            defs.append(f"System::Object* {n}::{name}()\n{{\n    return GetEnumerator();\n}}\n")

    @staticmethod
    def plain_current(n, boxed):
        """The plain enumerator interface's Current: the typed Current as an object, a value boxed."""
        decl = ["    System::Object* GetPlainCurrent();",
                '    ZZ_METHOD_NAMED("System.Collections.IEnumerator.get_Current", GetPlainCurrent);']
        body = "Managed::BoxValue(get_Current())" if boxed else "get_Current()"
        return decl, f"System::Object* {n}Enumerator::GetPlainCurrent()\n{{\n    return {body};\n}}\n"

    def write_vector(self, c):
        n = c.name
        kind = c.args[0]
        e = {"text": "System::String*", "byte": "uint8_t", "enum": "int32_t"}.get(kind) or f"{c.args[1]}*"
        value_arg = {"record": f"{c.args[1]}::getCPtr(value)"}.get(kind, "value")
        # Elements of an enumeration with a managed mirror are typed as that enumeration and
        # cross the boundary as their 32-bit values.
        element_enum = self.desc.managed_enum(c.args[1]) if kind == "enum" else None
        if element_enum is not None:
            e = element_enum.name
            value_arg = "static_cast<int32_t>(value)"
        d = self.proxy_common(n)
        defs = [self.proxy_common_defs(n, f"CSharp_delete_{n}")]

        def method(decl, body, static=False):
            d.append(f"    {'static ' if static else ''}{decl};")
            ret, rest = decl.split(" ", 1)
            defs.append(f"{ret} {n}::{rest}\n{{\n{body}\n}}\n")

        def call(entry, args, result=None, instance=True, check=True):
            return self.call_body(entry, (["swigCPtr"] if instance else []) + args, "void" if result is None else "value",
                                  None, instance, check)

        def wrap_item(expr, owned):
            if kind == "record":
                return f"{c.args[1]}::Wrap({expr}, {'true' if owned else 'false'})"
            if element_enum is not None:
                return f"static_cast<{e}>({expr})"
            return expr

        # A member that hands out a new proxy makes it before it tests: an owned copy made while
        # an earlier failure was still pending is then released by its proxy's finalizer.
        def item(entry, owned):
            return ("    Bml::detail::CheckLive(swigCPtr);\n"
                    f"    auto raw = BmlPINVOKE::{stub_name(entry)}(swigCPtr, index);\n"
                    f"    auto result = {wrap_item('raw', owned)};\n"
                    "    Bml::SWIGPendingException::ThrowIfPending();\n"
                    "    return result;")

        for ctor, args, entry in (("", "", "__SWIG_0"), (f"{n}* other", f"{n}::getCPtr(other)", "__SWIG_1"),
                                  ("int32_t capacity", "capacity", "__SWIG_2")):
            d.append(f"    static {n}* New({ctor});")
            # The empty container cannot fail; the others test.
            test = "    Bml::SWIGPendingException::ThrowIfPending();\n" if ctor else ""
            defs.append(f"{n}* {n}::New({ctor})\n{{\n    void* cPtr = BmlPINVOKE::new_{n}{entry}({args});\n"
                        + constructed(n, test))
        if kind == "record":
            cast = f"static_cast<{e}>(Managed::CastClass(item, Managed::ClassOf<{c.args[1]}>()))"
        elif kind == "text":
            cast = "static_cast<System::String*>(Managed::CastClass(item, Managed::ClassOf<System::String>()))"
        else:
            cast = f"*static_cast<{e}*>(Managed::Unbox(item, Managed::ClassOf<{e}>()))"
        d.append(f"    // From any enumerable collection (a List<object> or an IEnumerable), in its order.")
        d.append(f"    static {n}* New(System::Object* collection);")
        defs.append(f"{n}* {n}::New(System::Object* collection)\n{{\n"
                    "    // The new list is owned before anything is added: a failure leaves it to the finalizer.\n"
                    f"    {n}* self = New();\n"
                    "    if (collection == nullptr)\n        Bml::detail::RaiseArgumentNull(\"collection\");\n"
                    "    Bml::detail::ForEachElement(collection, [](void* context, System::Object* item) {\n"
                    f"        static_cast<{n}*>(context)->Add({cast});\n    }}, self);\n    return self;\n}}\n")
        # The inner members: each is one native call, and Count, Capacity, the indexer and
        # CopyTo go through them.
        method("uint32_t size()", f"    Bml::detail::CheckLive(swigCPtr);\n    return BmlPINVOKE::{n}_size(swigCPtr);")
        method("uint32_t capacity()", f"    Bml::detail::CheckLive(swigCPtr);\n    return BmlPINVOKE::{n}_capacity(swigCPtr);")
        method("void reserve(uint32_t n)", f"    Bml::detail::CheckLive(swigCPtr);\n    BmlPINVOKE::{n}_reserve(swigCPtr, n);")
        method(f"{e} getitem(int32_t index)", item(f"CSharp_{n}_getitem", False))
        method(f"{e} getitemcopy(int32_t index)", item(f"CSharp_{n}_getitemcopy", True))
        method(f"void setitem(int32_t index, {e} value)", call(f"CSharp_{n}_setitem", ["index", value_arg]))
        method("int32_t get_Count()", "    return static_cast<int32_t>(size());")
        method("int32_t get_Capacity()", "    return static_cast<int32_t>(capacity());")
        method("void set_Capacity(int32_t value)",
               "    if (value < get_Count())\n"
               "        Bml::detail::RaiseArgumentOutOfRange(\"capacity\", Bml::detail::kCapacityBelowCount);\n"
               "    reserve(static_cast<uint32_t>(value));")
        for flag in ("IsFixedSize", "IsReadOnly", "IsSynchronized"):
            method(f"bool get_{flag}()", "    return false;")
        method(f"{e} get_Item(int32_t index)", "    return getitem(index);")
        method(f"void set_Item(int32_t index, {e} value)", "    setitem(index, value);")
        # Elements passed by value cannot be refused: their Add does not test.
        by_value = kind in ("enum", "byte")
        method("void Clear()", call(f"CSharp_{n}_Clear", [], check=False))
        method(f"void Add({e} value)", call(f"CSharp_{n}_Add", [value_arg], check=not by_value))
        method(f"void AddRange({n}* values)", call(f"CSharp_{n}_AddRange", [f"{n}::getCPtr(values)"]))
        method(f"{n}* GetRange(int32_t index, int32_t count)",
               "    Bml::detail::CheckLive(swigCPtr);\n"
               f"    void* cPtr = BmlPINVOKE::{n}_GetRange(swigCPtr, index, count);\n"
               f"    {n}* result = cPtr != nullptr ? Wrap(cPtr, true) : nullptr;\n"
               "    Bml::SWIGPendingException::ThrowIfPending();\n    return result;")
        method(f"void Insert(int32_t index, {e} value)", call(f"CSharp_{n}_Insert", ["index", value_arg]))
        method(f"void InsertRange(int32_t index, {n}* values)",
               call(f"CSharp_{n}_InsertRange", ["index", f"{n}::getCPtr(values)"]))
        method("void RemoveAt(int32_t index)", call(f"CSharp_{n}_RemoveAt", ["index"]))
        method("void RemoveRange(int32_t index, int32_t count)", call(f"CSharp_{n}_RemoveRange", ["index", "count"]))
        method(f"{n}* Repeat({e} value, int32_t count)",
               f"    void* cPtr = BmlPINVOKE::{n}_Repeat({value_arg}, count);\n"
               f"    {n}* result = cPtr != nullptr ? Wrap(cPtr, true) : nullptr;\n"
               "    Bml::SWIGPendingException::ThrowIfPending();\n    return result;",
               static=True)
        method("void Reverse()", call(f"CSharp_{n}_Reverse__SWIG_0", [], check=False))
        method("void Reverse(int32_t index, int32_t count)", call(f"CSharp_{n}_Reverse__SWIG_1", ["index", "count"]))
        method(f"void SetRange(int32_t index, {n}* values)",
               call(f"CSharp_{n}_SetRange", ["index", f"{n}::getCPtr(values)"]))
        if kind in ("text", "byte"):
            for name, r in (("Contains", "bool"), ("IndexOf", "int32_t"), ("LastIndexOf", "int32_t"), ("Remove", "bool")):
                # A byte is compared by value and cannot fail; a text may be null.
                test = "" if kind == "byte" else "    Bml::SWIGPendingException::ThrowIfPending();\n"
                method(f"{r} {name}({e} value)",
                       "    Bml::detail::CheckLive(swigCPtr);\n"
                       f"    auto result = BmlPINVOKE::{n}_{name}(swigCPtr, value);\n"
                       f"{test}    return result;")
        array = f"Managed::Array<{e}>*"
        method(f"void CopyTo({array} array)", "    CopyTo(0, array, 0, get_Count());")
        method(f"void CopyTo({array} array, int32_t arrayIndex)", "    CopyTo(0, array, arrayIndex, get_Count());")
        method(f"void CopyTo(int32_t index, {array} array, int32_t arrayIndex, int32_t count)",
               "    if (array == nullptr)\n        Bml::detail::RaiseArgumentNull(\"array\");\n"
               "    if (index < 0)\n        Bml::detail::RaiseArgumentOutOfRange(\"index\", Bml::detail::kBelowZero);\n"
               "    if (arrayIndex < 0)\n        Bml::detail::RaiseArgumentOutOfRange(\"arrayIndex\", Bml::detail::kBelowZero);\n"
               "    if (count < 0)\n        Bml::detail::RaiseArgumentOutOfRange(\"count\", Bml::detail::kBelowZero);\n"
               "    // Exact sums: a range past either end raises before anything is copied.\n"
               "    if (int64_t{index} + count > get_Count() || int64_t{arrayIndex} + count > array->Length())\n"
               "        Managed::RaiseStandard(Managed::StandardException::Argument, Bml::detail::kTooManyElements);\n"
               "    for (int32_t i = 0; i < count; ++i)\n"
               "        (*array)[arrayIndex + i] = getitemcopy(index + i);")
        d.append(f"    {n}Enumerator* GetEnumerator();")
        d.append("    ZZ_METHOD(GetEnumerator);")
        d.append("    ZZ_IMPLEMENTS(System::Collections::IEnumerable);")
        d.append(f"    ZZ_IMPLEMENTS(System::Collections::Generic::IEnumerable<{e}>);")
        if kind in ("text", "byte"):
            # The text and byte lists are the runtime's typed lists: calls through that interface
            # reach the members of the same names.
            d.append(f"    ZZ_IMPLEMENTS(System::Collections::Generic::IList<{e}>);")
            for name in ("get_Count", "get_IsReadOnly", "get_Item", "set_Item", "Clear", "Add", "Insert",
                         "RemoveAt", "Contains", "IndexOf", "Remove"):
                d.append(f"    ZZ_METHOD({name});")
            d.append(f"    ZZ_METHOD_SIG(CopyTo, void(Managed::Array<{e}>*, int32_t));")
        defs.append(f"{n}Enumerator* {n}::GetEnumerator()\n{{\n    return {n}Enumerator::New(this);\n}}\n")
        self.enumerable_forms(n, e, d, defs)
        d.append("};\n")
        # The enumerator notices changes by the element count only, like the managed lists.
        # The element held is an object reference: a value list's value is boxed.
        if kind in ("record", "text"):
            held = "m_Collection->get_Item(m_CurrentIndex)"
            current = f"static_cast<{e}>(m_Current)"
        else:
            held = "Managed::BoxValue(m_Collection->get_Item(m_CurrentIndex))"
            current = f"*static_cast<{e}*>(Managed::Unbox(m_Current, Managed::ClassOf<{e}>()))"
        ed = [f"class {n}Enumerator : public System::Object", "{", class_macro(f"{n}Enumerator", "System::Object", n),
              "    ZZ_IMPLEMENTS(System::Collections::IEnumerator);", "    ZZ_IMPLEMENTS(System::IDisposable);",
              f"    ZZ_IMPLEMENTS(System::Collections::Generic::IEnumerator<{e}>);", "",
              "public:", f"    ZZ_FIELD({n}*, m_Collection);", "    ZZ_FIELD(int32_t, m_CurrentIndex);",
              "    ZZ_FIELD(System::Object*, m_Current);", "    ZZ_FIELD(int32_t, m_CountAtStart);",
              f"    static {n}Enumerator* New({n}* collection);", "    bool MoveNext();", "    ZZ_METHOD(MoveNext);",
              f"    {e} get_Current();", "    ZZ_METHOD(get_Current);"]
        plain_decl, plain_def = self.plain_current(n, kind not in ("record", "text"))
        ed += plain_decl + ["    void Reset();", "    ZZ_METHOD(Reset);", "    void Dispose();", "    ZZ_METHOD(Dispose);", "};\n"]
        edefs = [plain_def,
            f"{n}Enumerator* {n}Enumerator::New({n}* collection)\n{{\n"
            "    if (collection == nullptr)\n        Managed::RaiseNullReference();\n"
            f"    auto* self = Managed::New<{n}Enumerator>();\n    self->m_Collection = collection;\n"
            "    self->m_CurrentIndex = -1;\n    self->m_CountAtStart = collection->get_Count();\n    return self;\n}\n",
            f"bool {n}Enumerator::MoveNext()\n{{\n    const int32_t size = m_Collection->get_Count();\n"
            "    if (m_CurrentIndex + 1 < size && size == m_CountAtStart)\n    {\n        m_CurrentIndex += 1;\n"
            f"        m_Current = {held};\n        return true;\n    }}\n"
            "    m_Current = nullptr;\n    return false;\n}\n",
            f"{e} {n}Enumerator::get_Current()\n{{\n    if (m_CurrentIndex == -1)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kEnumerationNotStarted);\n"
            "    if (m_Current == nullptr)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kCollectionModified);\n"
            f"    return {current};\n}}\n",
            f"void {n}Enumerator::Reset()\n{{\n    m_CurrentIndex = -1;\n    m_Current = nullptr;\n"
            "    if (m_Collection->get_Count() != m_CountAtStart)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kCollectionModified);\n}\n",
            f"void {n}Enumerator::Dispose()\n{{\n    m_CurrentIndex = -1;\n    m_Current = nullptr;\n}}\n"]
        self.decl.append("\n".join(d))
        self.decl.append("\n".join(ed))
        self.defs.append("\n".join(defs + edefs))
        self.registrations += [n, f"{n}Enumerator"]

    def write_map(self, c):
        n = c.name
        key_kind, value_kind = c.args[0], c.args[1]
        kt = "System::String*" if key_kind == "text" else "int32_t"
        # An enumeration key with a managed mirror is typed as that enumeration; it crosses the
        # boundary as its 32-bit value.
        key_enum = self.desc.managed_enum(c.args[2]) if key_kind == "enum" and len(c.args) > 2 else None
        if key_enum is not None:
            kt = key_enum.name
        kin = "static_cast<int32_t>(key)" if key_enum is not None else "key"
        vt = {"text": "System::String*", "int": "int32_t", "enum": "int32_t"}.get(value_kind) or f"{c.args[-1]}*"
        vin = f"{c.args[-1]}::getCPtr(value)" if value_kind == "record" else "value"
        # An enumeration value with a managed mirror is typed as that enumeration, and crosses
        # as its 32-bit value like an enumeration key.
        value_enum = self.desc.managed_enum(c.args[-1]) if value_kind == "enum" else None
        if value_enum is not None:
            vt = value_enum.name
            vin = "static_cast<int32_t>(value)"
        d = self.proxy_common(n)
        defs = [self.proxy_common_defs(n, f"CSharp_delete_{n}")]

        def method(decl, body):
            d.append(f"    {decl};")
            ret, rest = decl.split(" ", 1)
            defs.append(f"{ret} {n}::{rest}\n{{\n{body}\n}}\n")

        def checked(expr, result=True, test=True):
            text = "    Bml::detail::CheckLive(swigCPtr);\n"
            pending = "    Bml::SWIGPendingException::ThrowIfPending();\n" if test else ""
            if result:
                return text + f"    auto result = {expr};\n{pending}    return result;"
            return (text + f"    {expr};\n{pending}").rstrip("\n")

        for ctor, args, entry in (("", "", "__SWIG_0"), (f"{n}* other", f"{n}::getCPtr(other)", "__SWIG_1")):
            d.append(f"    static {n}* New({ctor});")
            # The empty container cannot fail; the others test.
            test = "    Bml::SWIGPendingException::ThrowIfPending();\n" if ctor else ""
            defs.append(f"{n}* {n}::New({ctor})\n{{\n    void* cPtr = BmlPINVOKE::new_{n}{entry}({args});\n"
                        + constructed(n, test))
        wrapv = (lambda e: f"{c.args[-1]}::Wrap({e}, false)") if value_kind == "record" else (lambda e: e)
        if value_enum is not None:
            wrapv = lambda e: f"static_cast<{vt}>({e})"
        # Size, emptiness, clearing and the key walk cannot fail, nor can an enumeration key be
        # refused: those members do not test.
        by_value_key = key_kind == "enum"
        next_key = f"BmlPINVOKE::{n}_get_next_key(swigCPtr, iterator)"
        if key_enum is not None:
            next_key = f"static_cast<{kt}>({next_key})"
        # The inner members: each is one native call, and Count, the indexer and Keys go
        # through them.
        method("uint32_t size()", checked(f"BmlPINVOKE::{n}_size(swigCPtr)", test=False))
        method(f"{vt} getitem({kt} key)", checked(wrapv(f"BmlPINVOKE::{n}_getitem(swigCPtr, {kin})")))
        method(f"void setitem({kt} key, {vt} value)", checked(f"BmlPINVOKE::{n}_setitem(swigCPtr, {kin}, {vin})", False))
        method("void* create_iterator_begin()", checked(f"BmlPINVOKE::{n}_create_iterator_begin(swigCPtr)", test=False))
        method(f"{kt} get_next_key(void* iterator)", checked(next_key, test=False))
        method("void destroy_iterator(void* iterator)",
               checked(f"BmlPINVOKE::{n}_destroy_iterator(swigCPtr, iterator)", False, test=False))
        method("int32_t get_Count()", "    return static_cast<int32_t>(size());")
        method("bool empty()", checked(f"BmlPINVOKE::{n}_empty(swigCPtr)", test=False))
        method("void Clear()", checked(f"BmlPINVOKE::{n}_Clear(swigCPtr)", False, test=False))
        method(f"{vt} get_Item({kt} key)", "    return getitem(key);")
        method(f"void set_Item({kt} key, {vt} value)", "    setitem(key, value);")
        method(f"bool ContainsKey({kt} key)", checked(f"BmlPINVOKE::{n}_ContainsKey(swigCPtr, {kin})", test=not by_value_key))
        method(f"void Add({kt} key, {vt} value)", checked(f"BmlPINVOKE::{n}_Add(swigCPtr, {kin}, {vin})", False))
        method(f"bool Remove({kt} key)", checked(f"BmlPINVOKE::{n}_Remove(swigCPtr, {kin})", test=not by_value_key))
        method(f"bool TryGetValue({kt} key, {vt}& value)",
               f"    if (!ContainsKey(key))\n    {{\n        value = {{}};\n        return false;\n    }}\n"
               "    value = get_Item(key);\n    return true;")
        keylist = f"System::Collections::Generic::List<{kt}>"
        if c.scoped_walk:
            walk = ("        try\n        {\n            for (int32_t i = 0; i < count; ++i)\n            {\n"
                    "                keys->Add(get_next_key(iterator));\n            }\n"
                    "        }\n        catch (...)\n        {\n"
                    "            destroy_iterator(iterator);\n            throw;\n        }\n")
        else:
            walk = "        for (int32_t i = 0; i < count; ++i)\n            keys->Add(get_next_key(iterator));\n"
        method(f"{keylist}* get_Keys()",
               f"    auto* keys = {keylist}::New();\n    const int32_t count = get_Count();\n    if (count > 0)\n    {{\n"
               "        void* iterator = create_iterator_begin();\n" + walk +
               "        destroy_iterator(iterator);\n    }\n    return keys;")
        vlist = f"System::Collections::Generic::List<{vt}>"
        # The values come from the map's own enumerator, disposed at the end also when a read fails.
        method(f"{vlist}* get_Values()",
               f"    auto* values = {vlist}::New();\n    {n}Enumerator* walk = GetEnumerator();\n"
               f"    struct Done\n    {{\n        {n}Enumerator* walk;\n        ~Done() {{ walk->Dispose(); }}\n    }} done{{walk}};\n"
               "    while (walk->MoveNext())\n        values->Add(walk->get_Current().m_Value);\n"
               "    return values;")
        pair = f"System::Collections::Generic::KeyValuePair<{kt}, {vt}>"
        method("bool get_IsReadOnly()", "    return false;")
        method(f"void Add({pair} item)", "    Add(item.m_Key, item.m_Value);")
        # Texts compare by content, numbers by value, record proxies by identity (a fresh view
        # never equals the pair's proxy). A missing key raises the indexer's failure.
        if value_kind == "text":
            same = "Managed::StringEquals(get_Item(item.m_Key), item.m_Value)"
        else:
            same = "get_Item(item.m_Key) == item.m_Value"
        method(f"bool Contains({pair} item)", f"    return {same};")
        method(f"bool Remove({pair} item)", "    return Contains(item) ? Remove(item.m_Key) : false;")
        array = f"Managed::Array<{pair}>*"
        method(f"void CopyTo({array} array)", "    CopyTo(array, 0);")
        method(f"void CopyTo({array} array, int32_t arrayIndex)",
               "    if (array == nullptr)\n        Bml::detail::RaiseArgumentNull(\"array\");\n"
               "    if (arrayIndex < 0)\n        Bml::detail::RaiseArgumentOutOfRange(\"arrayIndex\", Bml::detail::kBelowZero);\n"
               "    // An exact sum: an index far past the end raises here too, before anything is copied.\n"
               "    if (int64_t{arrayIndex} + get_Count() > array->Length())\n"
               "        Managed::RaiseStandard(Managed::StandardException::Argument, Bml::detail::kTooManyElements);\n"
               "    auto* keys = get_Keys();\n"
               "    for (int32_t i = 0; i < keys->get_Count(); ++i)\n"
               f"        (*array)[arrayIndex + i] = {pair}::Make(keys->Get(i), get_Item(keys->Get(i)));")
        d.append(f"    {n}Enumerator* GetEnumerator();")
        d.append("    ZZ_METHOD(GetEnumerator);")
        d.append("    ZZ_IMPLEMENTS(System::Collections::IEnumerable);")
        # The dictionary interface with the collection and enumerable ones of its pairs; the
        # members register under their own names, so calls through the interfaces reach them.
        d.append(f"    using ZzDictionaryFace = System::Collections::Generic::IDictionary<{kt}, {vt}>;")
        d.append("    ZZ_IMPLEMENTS(ZzDictionaryFace);")
        for name in ("get_Count", "get_IsReadOnly", "Clear", "get_Item", "set_Item", "ContainsKey", "TryGetValue",
                     "get_Keys", "get_Values"):
            d.append(f"    ZZ_METHOD({name});")
        for name, sig in (("Add", f"void({kt}, {vt})"), ("Remove", f"bool({kt})"), ("Add", f"void({pair})"),
                          ("Contains", f"bool({pair})"), ("Remove", f"bool({pair})"),
                          ("CopyTo", f"void({array}, int32_t)")):
            d.append(f"    ZZ_METHOD_SIG({name}, {sig});")
        defs.append(f"{n}Enumerator* {n}::GetEnumerator()\n{{\n    return {n}Enumerator::New(this);\n}}\n")
        self.enumerable_forms(n, pair, d, defs)
        d.append("};\n")
        # The enumerator walks a key snapshot and reads each value live; it notices changes
        # by the entry count only, like the list enumerators.
        ed = [f"class {n}Enumerator : public System::Object", "{", class_macro(f"{n}Enumerator", "System::Object", n),
              "    ZZ_IMPLEMENTS(System::Collections::IEnumerator);", "    ZZ_IMPLEMENTS(System::IDisposable);",
              f"    using ZzEnumeratorFace = System::Collections::Generic::IEnumerator<{pair}>;",
              "    ZZ_IMPLEMENTS(ZzEnumeratorFace);", "",
              "public:", f"    ZZ_FIELD({n}*, m_Collection);", f"    ZZ_FIELD({keylist}*, m_Keys);",
              "    ZZ_FIELD(int32_t, m_CurrentIndex);", "    ZZ_FIELD(System::Object*, m_Current);",
              "    ZZ_FIELD(int32_t, m_CountAtStart);",
              f"    static {n}Enumerator* New({n}* collection);", "    bool MoveNext();", "    ZZ_METHOD(MoveNext);",
              f"    {pair} get_Current();", "    ZZ_METHOD(get_Current);"]
        plain_decl, plain_def = self.plain_current(n, True)
        ed += plain_decl + ["    void Reset();", "    ZZ_METHOD(Reset);", "    void Dispose();", "    ZZ_METHOD(Dispose);", "};\n"]
        edefs = [plain_def,
            f"{n}Enumerator* {n}Enumerator::New({n}* collection)\n{{\n"
            "    if (collection == nullptr)\n        Managed::RaiseNullReference();\n"
            f"    auto* self = Managed::New<{n}Enumerator>();\n    self->m_Collection = collection;\n"
            "    self->m_Keys = collection->get_Keys();\n"
            "    self->m_CurrentIndex = -1;\n    self->m_CountAtStart = collection->get_Count();\n    return self;\n}\n",
            f"bool {n}Enumerator::MoveNext()\n{{\n    const int32_t size = m_Collection->get_Count();\n"
            "    if (m_CurrentIndex + 1 < size && size == m_CountAtStart)\n    {\n"
            "        m_CurrentIndex += 1;\n        auto key = m_Keys->Get(m_CurrentIndex);\n"
            f"        m_Current = Managed::BoxValue({pair}::Make(key, m_Collection->get_Item(key)));\n"
            "        return true;\n    }\n    m_Current = nullptr;\n    return false;\n}\n",
            f"{pair} {n}Enumerator::get_Current()\n{{\n    if (m_CurrentIndex == -1)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kEnumerationNotStarted);\n"
            "    if (m_Current == nullptr)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kCollectionModified);\n"
            f"    return Managed::UnboxValue<{pair}>(m_Current);\n}}\n",
            f"void {n}Enumerator::Reset()\n{{\n    m_CurrentIndex = -1;\n    m_Current = nullptr;\n"
            "    if (m_Collection->get_Count() != m_CountAtStart)\n"
            "        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, Bml::detail::kCollectionModified);\n}\n",
            f"void {n}Enumerator::Dispose()\n{{\n    m_CurrentIndex = -1;\n    m_Current = nullptr;\n}}\n"]
        self.decl.append("\n".join(d))
        self.decl.append("\n".join(ed))
        self.defs.append("\n".join(defs + edefs))
        self.registrations += [n, f"{n}Enumerator"]


def class_macro(name, base, outer=None):
    """The registration of a proxy class: a nested SDK class (Outer_Inner) is the managed class
    Outer/Inner, a container's enumerator (outer given) is nested in its container."""
    if outer is not None:
        return f"    ZZ_BML_NESTED_CLASS({name}, {base}, {cpp_string(outer + '/' + name)});"
    if "_" in name:
        return f"    ZZ_BML_NESTED_CLASS({name}, {base}, {cpp_string(name.replace('_', '/'))});"
    return f"    ZZ_CLASS({name}, {base});"


# A managed class whose name is not its C++ name: a nested type "Outer/Inner" (the C++ class
# keeps the flat name Outer_Inner).
NESTED_CLASS_MACRO = """#define ZZ_BML_NESTED_CLASS(Self_, Base_, name_) \\
    ZZ_DETAIL_CLASS_COMMON(Self_); \\
    using ZzBase = Base_; \\
    static void ZzDescribe(::Managed::ClassDesc& zzDesc) \\
    { \\
        zzDesc.name = name_; \\
        zzDesc.nameSpace = kZzManagedNamespace; \\
        zzDesc.parent = ::Managed::ClassOf<Base_>(); \\
        zzDesc.flags = ::Managed::kTypeAttrPublic; \\
    } \\
\\
private: \\
    static_assert(true)
"""


def delegate_alias(name, base, managed):
    """A further name of a hook's callback type: a type derived from it, so that the members
    taking the hook's type and the hook's dispatcher take it as well."""
    macro = (f"    ZZ_BML_NESTED_CLASS({name}, {base}, {cpp_string(managed)});\n" if managed
             else f"    ZZ_CLASS({name}, {base});\n")
    decl = (f"// {base} under another name\nstruct {name} : {base}\n{{\n{macro}\npublic:\n"
            f"    static {name}* New(System::Object* target, const Managed::Method* method);\n}};\n")
    defs = (f"{name}* {name}::New(System::Object* target, const Managed::Method* method)\n{{\n"
            f"    return static_cast<{name}*>(Managed::CreateDelegate(Managed::ClassOf<{name}>(), target, method));\n}}\n")
    return decl, defs


def enum_declaration(e):
    members = "".join(f"    {name} = {value},\n" for name, value, _ in e.members)
    return (f"// {e.native}, as the managed enumeration Bml.{e.managed_name().replace('/', '.')}.\n"
            f"enum class {e.name} : int32_t\n{{\n{members}}};\n"
            f"inline Managed::Class* ZzEnumClass({e.name}*)\n{{\n"
            f"    static Managed::Class* const zzClass = Managed::detail::CreateEnumClass(\n"
            f"        {cpp_string(e.managed_name())}, kZzManagedNamespace, Managed::ClassOf<int32_t>(), sizeof({e.name}));\n"
            f"    return zzClass;\n}}\n")


def emit_managed(desc, native, out):
    w = ManagedWriter(desc, native)
    w.delegates = [(d.name, "a callback type", [w.delegate_param(p.kind, p.arg) for p in d.params], "void", None)
                   for d in desc.delegates]
    for k in desc.classes:
        w.write_class(k)
    for c in desc.containers:
        if c.kind == "vector":
            w.write_vector(c)
        else:
            w.write_map(c)
    names = [k.name for k in desc.classes] + [c.name for c in desc.containers] + \
            [f"{c.name}Enumerator" for c in desc.containers]
    stub_decl, stub_defs = w.stubs()
    delegates = [w.delegate_type(name, what, params, result, managed)
                 for name, what, params, result, managed in w.delegates]
    aliases = [delegate_alias(name, base, managed) for name, base, managed in w.delegate_aliases]
    delegate_decl = "\n".join([decl for decl, _ in delegates] + [decl for decl, _ in aliases])
    constant_decl, constant_defs = w.constants()
    header = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the managed proxies.",
              "#pragma once", "", '#include "bindings/managed/BindingRuntime.h"', '#include "platform/runtime/AsyncCall.h"', '#include "platform/runtime/KeyValuePair.h"',
              '#include "platform/runtime/Enumerable.h"', '#include "platform/runtime/GenericCollections.h"',
              '#include "platform/runtime/Managed.h"', "",
              "#include <cstdint>", "", "namespace Bml", "{", ""]
    header += [f"class {n};" for n in names]
    header += ["", NESTED_CLASS_MACRO] + [enum_declaration(e) for e in desc.enums]
    header += ["", constant_decl, delegate_decl, stub_decl]
    header += w.decl
    header += ["// Registers the proxies and delegate types into the binding's image.",
               "void RegisterBmlProxies(Managed::Image* image);", "", "} // namespace Bml", ""]
    write(os.path.join(out, "BmlProxies.h"), "\n".join(header))
    head = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: the managed proxies.",
            '#include "BmlProxies.h"', '#include "BmlEntryPoints.h"', "",
            '#include "bindings/managed/BmlModule.h"', '#include "bindings/native/BindingRuntime.h"',
            '#include "platform/runtime/NativeCallable.h"',
            '#include "platform/runtime/Reflection.h"', "",
            "#include <atomic>", "", "namespace Bml", "{", ""]
    definitions = stub_defs + w.defs + [defs for _, defs in delegates] + [defs for _, defs in aliases] + [constant_defs]
    regs = [f"    Managed::RegisterEnum<{e.name}>(image, {{{', '.join(f'{{{cpp_string(n)}, {v}}}' for n, v, _ in e.members)}}});"
            for e in desc.enums]
    regs += [f"    Managed::RegisterClass<{name}>(image);" for name, _, _, _, _ in w.delegates]
    regs += [f"    Managed::RegisterClass<{name}>(image);" for name, _, _ in w.delegate_aliases]
    regs += [f"    Managed::RegisterClass<{name}>(image);" for name in w.registrations]
    definitions.append("void RegisterBmlProxies(Managed::Image* image)\n{\n" + "\n".join(regs) + "\n}\n")
    write_parts(out, "BmlProxies", head, definitions, ["} // namespace Bml", ""])
    return w


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        desc = parse(sys.argv[1])
        os.makedirs(sys.argv[2], exist_ok=True)
        native = emit_native(desc, sys.argv[2])
        emit_managed(desc, native, sys.argv[2])
        emit_tests(desc, native, sys.argv[2])
    except DescriptionError as error:
        print(f"error: {error}", file=sys.stderr)
        return 1
    return 0


def emit_tests(desc, native, out):
    write(os.path.join(out, "BmlRowTests.cpp"), row_tests(desc, native))


def default_constructor(native, proxy):
    """The constructor and destructor entry points of a proxy whose object can be made without
    arguments, or None."""
    delete = f"CSharp_delete_{proxy}"
    if delete not in native.entries:
        return None
    for name, (_, params, _) in native.entries.items():
        if re.fullmatch(rf"CSharp_new_{re.escape(proxy)}(__SWIG_\d+)?", name) and not params:
            return name, delete
    return None


def row_tests(desc, native):
    out = ["// Generated from bindings/Bml.bindings by tools/BindingGenerator: every checked argument of",
           "// every row given null (those before it valid, the texts and references after it null too),",
           "// through the stub class, reports the text the tests write for its type",
           "// (tests/bindings/managed/NullArgumentTexts.h) and nothing else; every field setter given",
           "// no object stores and reports nothing; every destructor given no object does nothing;",
           "// every overload passes its declared defaults.",
           '#include "BmlProxies.h"', "",
           '#include "bindings/native/BindingRuntime.h"', '#include "tests/bindings/managed/BindingFixture.h"',
           '#include "tests/bindings/managed/NullArgumentTexts.h"', "",
           "#include <functional>", "#include <string>", "#include <vector>", "", "namespace BindingTest", "{", "namespace", "{",
           "struct NullCase", "{", "    const char* entry;", "    int argument;",
           "    // Runs the refused call; true when its answer is zero (a call without one answers true).",
           "    std::function<bool()> call;",
           "    const char* type;", "};", "",
           "void RunNullCases(const std::vector<NullCase>& cases)", "{",
           "    for (const NullCase& c : cases)", "    {",
           "        const auto written = kNullArgumentTexts.find(c.type);",
           '        ASSERT_NE(written, kNullArgumentTexts.end()) << "no null text written for " << c.type << " (" << c.entry << ")";',
           '        EXPECT_TRUE(c.call()) << c.entry << " answers zero when it refuses argument " << c.argument;',
           "        System::Exception* raised = Bml::SWIGPendingException::Retrieve();",
           '        EXPECT_EQ(Describe(raised), "System.ArgumentNullException: " + written->second)',
           '            << c.entry << " argument " << c.argument;',
           '        EXPECT_EQ(ParamNameOf(raised), "<none>") << c.entry;',
           "        EXPECT_EQ(Bml::SWIGPendingException::Retrieve(), nullptr) << c.entry;", "    }", "}", "",
           "class GeneratedRows : public BindingFixture", "{", "};", ""]
    by_class = {}
    for entry, checks in native.nullables.items():
        result, params, _ = native.entries[entry]
        # The checked references of the row, by argument: the proxy each one takes.
        refs = {i: k.split(" ", 1)[0] for _, i, k in checks if not k.startswith("handle<") and k != "string"}
        for klass, index, key in checks:
            # Arguments before the null one are valid: a reference before it is a new object of
            # its proxy, made and deleted around the call (a row whose proxy has no constructor
            # without arguments is left out); a callback taken by value before it cannot be faked.
            value_handles = native.value_handles.get(entry, set())
            if any(i in value_handles for i in range(index)):
                continue
            made = {}
            for i, (t, n) in enumerate(params[:index]):
                if t == "void*" and n.startswith("arg_") and i in refs:
                    made[i] = default_constructor(native, refs[i])
            if None in made.values():
                continue
            args = []
            for i, (t, n) in enumerate(params):
                if i in made:
                    args.append(f"a{i}")
                elif i == index and t == "intptr_t":
                    args.append("0")
                elif i >= index and t in ("void*", "const char*") or t == "void*":
                    # Later texts and references are null too: the first failing one decides
                    # and the rest are never looked at.
                    args.append("nullptr")
                elif t == "const char*":
                    args.append('S("x")')
                else:
                    args.append(f"{t}{{}}")
            body = "".join(f"void* a{i} = Bml::BmlPINVOKE::{stub_name(c)}(); " for i, (c, _) in made.items())
            call = f"Bml::BmlPINVOKE::{stub_name(entry)}({', '.join(args)})"
            body += f"{call}; " if result == "void" else f"const auto answer = {call}; "
            body += "".join(f"Bml::BmlPINVOKE::{stub_name(d)}(a{i}); " for i, (_, d) in made.items())
            body += "return true; " if result == "void" else "return answer == decltype(answer){}; "
            by_class.setdefault(klass, []).append(
                f'        {{"{entry}", {index}, [] {{ {body}}}, {cpp_string(key)}}},')
    for klass, cases in by_class.items():
        out += [f"TEST_F(GeneratedRows, {klass}ReportsEveryNullArgument)", "{",
                "    RunNullCases({"] + cases + ["    });", "}", ""]
    # A setter given no object stores nothing and reports nothing (a missing text is reported
    # all the same: the null cases above pass no object either).
    quiet = []
    for entry in native.field_setters:
        value = native.entries[entry][1][1][0]
        sample = 'S("x")' if value == "const char*" else f"{value}{{1}}"
        quiet.append(f'        {{"{entry}", [] {{ Bml::BmlPINVOKE::{stub_name(entry)}(nullptr, {sample}); }}}},')
    if quiet:
        out += ["TEST_F(GeneratedRows, FieldSettersGivenNoObjectStoreAndReportNothing)", "{",
                "    const std::vector<std::pair<const char*, std::function<void()>>> setters = {"] + quiet + [
                "    };", "    for (const auto& [entry, call] : setters)", "    {", "        call();",
                "        EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), \"\") << entry;", "    }", "}", ""]
    # Every destructor given no object does nothing and reports nothing.
    deletes = [f'        {{"{entry}", &Bml::BmlPINVOKE::{stub_name(entry)}}},'
               for entry in native.entries if entry.startswith("CSharp_delete_")]
    if deletes:
        out += ["TEST_F(GeneratedRows, DeletesGivenNoObjectDoNothing)", "{",
                "    const std::vector<std::pair<const char*, void (*)(void*)>> deletes = {"] + deletes + [
                "    };", "    for (const auto& [entry, destroy] : deletes)", "    {", "        destroy(nullptr);",
                "        EXPECT_EQ(Describe(Bml::SWIGPendingException::Retrieve()), \"\") << entry;", "    }", "}", ""]
    if native.defaults:
        out += ["std::string ProbeText(const std::string& value)", "{", '    return "\\"" + value + "\\"";', "}",
                "template <class T> std::string ProbeText(T value)", "{", "    return std::to_string(value);", "}", ""]
        for k, m, probes in native.defaults:
            for entry, count, text in probes:
                out.append(text)
            checks = []
            for entry, count, text in probes:
                given, expected = [], []
                for i, p in enumerate(m.params):
                    sample = f'"{p.name}-{i}"' if p.kind == "string" else str(100 + i)
                    if i < count:
                        given.append(sample)
                        if p.kind == "string":
                            expected.append(f"ProbeText(std::string({sample}))")
                        elif p.kind == "bool":
                            expected.append("ProbeText(true)")
                        else:
                            expected.append(f"ProbeText({sample})")
                    elif p.kind == "string":
                        expected.append(f"ProbeText(std::string({p.default}))")
                    else:
                        expected.append(f"ProbeText({p.default})")
                checks.append(f"    EXPECT_EQ(Probe_{entry}({', '.join(given)}),\n"
                              f"              (std::vector<std::string>{{{', '.join(expected)}}}));")
            # A second row of one overload group is told apart by its first number.
            group = f"From{m.first_variant}" if getattr(m, "first_variant", 0) else ""
            out += [f"TEST_F(GeneratedRows, {k.name}_{m.name}{group}OverloadsPassTheDeclaredDefaults)", "{"] + checks + ["}", ""]
    out += ["} // namespace", "} // namespace BindingTest", ""]
    return "\n".join(out)


if __name__ == "__main__":
    sys.exit(main())
