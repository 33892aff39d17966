// The gradient's transfers by name, for callers that hold no transfer template of their own;
// they live here because the math library does not link serialization.

#include "Runtime/Math/GradientTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"

void Gradient::TransferTypeTree(TypeTreeGenerator& transfer)
{
    Transfer(transfer);
}

void Gradient::TransferRead(StreamedBinaryRead& transfer)
{
    Transfer(transfer);
}

void Gradient::TransferWrite(StreamedBinaryWrite& transfer)
{
    Transfer(transfer);
}
