#include "tests/support/ObjectBytes.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
void Describe(const TypeTree& node, int depth, std::string& out)
{
    out += std::string(size_t(depth) * 2, ' ') + node.m_Name + ":" + node.m_Type + "\n";
    for (const TypeTree& child : node.m_Children)
        Describe(child, depth + 1, out);
}

void DescribeChildren(const TypeTree& node, const std::string& indent, bool withFlags, std::vector<std::string>& out)
{
    for (const TypeTree& child : node.m_Children)
    {
        std::string line = indent + child.m_Name + ":" + child.m_Type;
        if (withFlags)
            line += "/" + std::to_string(child.m_MetaFlag & ~uint32_t(kMetaFlagAlignAfter | kMetaFlagChildAligns));
        out.push_back(std::move(line));
        DescribeChildren(child, indent + "  ", withFlags, out);
    }
}

void GenerateTypeTree(Object& object, TypeTree& tree)
{
    TypeTreeGenerator generator(0, tree, &object, 0);
    object.TransferTypeTree(generator);
}
} // namespace

std::vector<uint8_t> WriteTransferBytes(const std::function<void(StreamedBinaryWrite&)>& write, uint32_t flags)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamedBinaryWrite transfer(flags);
    transfer.Init(sink);
    write(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().Finish());
    return bytes;
}

uint32_t ReadTransferBytes(const std::vector<uint8_t>& bytes, const std::function<void(StreamedBinaryRead&)>& read,
                           uint32_t flags)
{
    MemoryCacheReader source(bytes);
    StreamedBinaryRead transfer(flags);
    transfer.GetCachedReader().InitRead(source, 0, static_cast<uint32_t>(bytes.size()));
    read(transfer);
    return transfer.GetCachedReader().EndRead();
}

std::vector<uint8_t> WriteObjectBytes(Object& object, uint32_t flags)
{
    return WriteTransferBytes([&object](StreamedBinaryWrite& transfer) { object.TransferWrite(transfer); }, flags);
}

uint32_t ReadObjectBytes(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags)
{
    return ReadTransferBytes(bytes, [&object](StreamedBinaryRead& transfer) { object.TransferRead(transfer); }, flags);
}

std::string DescribeTypeTree(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::string out;
    Describe(tree, 0, out);
    return out;
}

std::vector<std::string> DescribeTypeTreeNodes(Object& object, bool withFlags)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    std::vector<std::string> lines;
    DescribeChildren(tree, "", withFlags, lines);
    return lines;
}
