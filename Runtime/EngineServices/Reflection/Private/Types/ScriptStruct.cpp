/*
 * Lets code handle struct values through untyped memory. Creation, destruction and copying go
 * through the struct's C++ operations, with shortcuts for plain data; comparison and hashing
 * prefer those operations and otherwise go property by property.
 */
#include "Types/ScriptStruct.h"

#include "Containers/KeyTraits.h"
#include "Properties/Property.h"

UScriptStruct::ICppStructOps::~ICppStructOps() = default;

// InCppStructOps must not be null, as its size and alignment are read before the body runs. The
// descriptor takes ownership and deletes it in the destructor.
UScriptStruct::UScriptStruct(UScriptStruct* InSuperStruct, ICppStructOps* InCppStructOps, EStructFlags InStructFlags)
	: UStruct(InSuperStruct, InCppStructOps->GetSize(), InCppStructOps->GetAlignment())
	, CppStructOps(InCppStructOps)
	, StructFlags(InStructFlags)
{
}

UScriptStruct::~UScriptStruct()
{
	delete CppStructOps;
}

void UScriptStruct::PrepareCppStructOps() const
{
	OSTRELLE_CHECK(CppStructOps != nullptr);
}

void UScriptStruct::InitializeStruct(void* Dest, int32 Count) const
{
	const int32 Size = GetStructureSize();
	// One memory clear replaces Count constructor calls when zero bytes are a valid new value.
	if (CppStructOps->HasZeroConstructor())
	{
		FMemory::Memzero(Dest, static_cast<size_t>(Size) * static_cast<size_t>(Count));
		return;
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Elements lie Size bytes apart, so with Size 24 the one at index 2 starts at byte 48. The
		// offset is computed in 64 bits so that large arrays do not overflow int32.
		CppStructOps->Construct(static_cast<uint8*>(Dest) + static_cast<int64>(Index) * Size);
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 Count) const
{
	if (!CppStructOps->HasDestructor())
	{
		return;
	}
	const int32 Size = GetStructureSize();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		CppStructOps->Destruct(static_cast<uint8*>(Dest) + static_cast<int64>(Index) * Size);
	}
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Source, int32 Count) const
{
	if (CppStructOps->IsPlainOldData())
	{
		FMemory::Memcpy(Dest, Source, static_cast<size_t>(GetStructureSize()) * static_cast<size_t>(Count));
		return;
	}
	const bool bCopied = CppStructOps->Copy(Dest, Source, Count);
	OSTRELLE_CHECKF(bCopied, u"Struct %s cannot be copied", GetFName());
}

bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	bool bIdentical = false;
	// Identical returns whether it handled the comparison; the answer itself is in bIdentical. If
	// it did not, the properties decide.
	if (CppStructOps->HasIdentical() && CppStructOps->Identical(A, B, PortFlags, bIdentical))
	{
		return bIdentical;
	}
	for (const FProperty* Property : GetProperties())
	{
		// A static array counts as one property, so each of its ArrayDim elements is compared.
		for (int32 Index = 0; Index < Property->GetArrayDim(); ++Index)
		{
			if (!Property->Identical(Property->GetValueAddress(A, Index), Property->GetValueAddress(B, Index)))
			{
				return false;
			}
		}
	}
	return true;
}

uint32 UScriptStruct::GetStructTypeHash(const void* Data) const
{
	if (CppStructOps->HasGetTypeHash())
	{
		return CppStructOps->GetStructTypeHash(Data);
	}
	// A struct without properties hashes to 0.
	uint32 Hash = 0;
	for (const FProperty* Property : GetProperties())
	{
		for (int32 Index = 0; Index < Property->GetArrayDim(); ++Index)
		{
			Hash = HashCombine(Hash, Property->GetValueTypeHash(Property->GetValueAddress(Data, Index)));
		}
	}
	return Hash;
}
