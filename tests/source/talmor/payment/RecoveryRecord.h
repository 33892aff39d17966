#pragma once
// The payment queue's recovery record as the registry holds it:
// "com.talmor.payment" / "recovery" / {"version", "transactions"}.

#include "Basalt/source/util/JSON.h"
#include "Basalt/source/util/RegistryAccessor.h"

// The record's "transactions" object; Null when there is none.
inline util::JSON RecordedTransactions()
{
    util::RegistryAccessor accessor;
    const util::JSON& root = util::RegistryAccessor::getRoot();
    if (!root.hasObject("com.talmor.payment") || !root.get("com.talmor.payment").hasObject("recovery"))
        return util::JSON();
    const util::JSON& recovery = root.get("com.talmor.payment").get("recovery");
    return recovery.hasObject("transactions") ? recovery.get("transactions") : util::JSON();
}

// Writes a version-1 record with these transactions, as a run of the queue would have left it.
inline void RecordTransactions(const util::JSON& transactions)
{
    util::RegistryAccessor accessor;
    util::JSON& recovery = util::RegistryAccessor::getRoot()["com.talmor.payment"]["recovery"];
    recovery["version"] = 1;
    recovery["transactions"] = transactions;
}
