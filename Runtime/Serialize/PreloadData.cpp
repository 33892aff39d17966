/*
 * Registers the class and serializes it: Transfer visits the base class's fields first and then
 * the asset list, for whichever transfer type is used.
 */
#include "Runtime/Serialize/PreloadData.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(PreloadData, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

template <class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
}
