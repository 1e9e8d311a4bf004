/*
 * Keeps the list of compiled-in packages and types and runs their construction functions when
 * asked. Entries are added as pending, run once by ProcessPending and stay listed until removed,
 * so that their records can still be cleared. The registry takes no lock of its own: the
 * registration functions hold the object system's lock when they call it, and other callers need
 * to do the same.
 */
#include "Registration/CompiledInRegistry.h"

#include "Containers/Array.h"
#include "Objects/Package.h"
#include "Types/Class.h"

namespace
{
	struct FPackageEntry
	{
		FConstructFunction PackageFunction = nullptr;
		TRegistrationInfo<UPackage>* Info = nullptr;
		bool bPending = true;
	};

	// Borrows the caller's arrays and doesn't copy them, so they must stay valid until
	// RemoveTypes. The three array pointers together identify the entry.
	struct FTypesEntry
	{
		const FCompiledInClassEntry* Classes = nullptr;
		int32 NumClasses = 0;
		const FCompiledInStructEntry* Structs = nullptr;
		int32 NumStructs = 0;
		const FCompiledInEnumEntry* Enums = nullptr;
		int32 NumEnums = 0;
		bool bPending = true;
	};

	struct FEntries
	{
		TArray<FPackageEntry> Packages;
		TArray<FTypesEntry> Types;
		// The number of entries in both lists with bPending set. It must change together with the
		// marks, because ProcessPending stops as soon as it reaches 0.
		int32 NumPending = 0;
	};

	// Never destroyed: libraries that unload after the Reflection library's statics still withdraw
	// their entries.
	FEntries& GetEntries()
	{
		static FEntries& Entries = *new FEntries();
		return Entries;
	}

	template<class DescriptorType>
	void Forget(TRegistrationInfo<DescriptorType>& Info)
	{
		Info.First = nullptr;
		Info.Second = nullptr;
	}
}

void FCompiledInRegistry::AddPackage(FConstructFunction PackageFunction, TRegistrationInfo<UPackage>& Info)
{
	FEntries& Entries = GetEntries();
	Entries.Packages.Add(FPackageEntry{PackageFunction, &Info});
	++Entries.NumPending;
}

void FCompiledInRegistry::AddTypes(const FCompiledInClassEntry* Classes, int32 NumClasses, const FCompiledInStructEntry* Structs, int32 NumStructs,
	const FCompiledInEnumEntry* Enums, int32 NumEnums)
{
	FEntries& Entries = GetEntries();
	Entries.Types.Add(FTypesEntry{Classes, NumClasses, Structs, NumStructs, Enums, NumEnums});
	++Entries.NumPending;
}

void FCompiledInRegistry::RemovePackage(TRegistrationInfo<UPackage>& Info)
{
	FEntries& Entries = GetEntries();
	// Runs backwards so that removing an entry doesn't shift one that is still to be looked at.
	for (int32 Index = Entries.Packages.Num() - 1; Index >= 0; --Index)
	{
		if (Entries.Packages[Index].Info == &Info)
		{
			Entries.NumPending -= Entries.Packages[Index].bPending ? 1 : 0;
			Entries.Packages.RemoveAt(Index);
		}
	}
	Forget(Info);
}

// Leaves the First and Second pointers of the records alone: the caller still reads them
// afterwards to decide whether there are descriptors to destroy.
void FCompiledInRegistry::RemoveTypes(const FCompiledInClassEntry* Classes, const FCompiledInStructEntry* Structs, const FCompiledInEnumEntry* Enums)
{
	FEntries& Entries = GetEntries();
	for (int32 Index = Entries.Types.Num() - 1; Index >= 0; --Index)
	{
		const FTypesEntry& Entry = Entries.Types[Index];
		if (Entry.Classes == Classes && Entry.Structs == Structs && Entry.Enums == Enums)
		{
			// Read before RemoveAt, as Entry refers into the list.
			Entries.NumPending -= Entry.bPending ? 1 : 0;
			Entries.Types.RemoveAt(Index);
		}
	}
}

void FCompiledInRegistry::ProcessPending()
{
	FEntries& Entries = GetEntries();
	// A construction function may reach other pending entries (and run them first); the marks make each
	// run once. Indexes, not iterators: nothing is removed during the pass, but the lists may grow.
	for (int32 Index = 0; Entries.NumPending > 0 && Index < Entries.Packages.Num(); ++Index)
	{
		if (Entries.Packages[Index].bPending)
		{
			// Cleared and counted before the call, so that a nested pass doesn't run the same
			// entry again.
			Entries.Packages[Index].bPending = false;
			--Entries.NumPending;
			Entries.Packages[Index].PackageFunction();
		}
	}
	for (int32 Index = 0; Entries.NumPending > 0 && Index < Entries.Types.Num(); ++Index)
	{
		if (!Entries.Types[Index].bPending)
		{
			continue;
		}
		Entries.Types[Index].bPending = false;
		--Entries.NumPending;
		// A copy, because the functions below may register more types and make the list move its
		// entries.
		const FTypesEntry Entry = Entries.Types[Index];
		// Enums, then structs, then classes: the reverse of the order in which they are withdrawn.
		for (int32 Each = 0; Each < Entry.NumEnums; ++Each)
		{
			Entry.Enums[Each].StaticEnumFunction();
		}
		for (int32 Each = 0; Each < Entry.NumStructs; ++Each)
		{
			Entry.Structs[Each].StaticStructFunction();
		}
		for (int32 Each = 0; Each < Entry.NumClasses; ++Each)
		{
			Entry.Classes[Each].RegisterFunction();
		}
	}
}

// Clears pointers and destroys nothing. The entries stay listed and their pending marks are
// unchanged.
void FCompiledInRegistry::ForgetAllDescriptors()
{
	FEntries& Entries = GetEntries();
	for (FPackageEntry& Entry : Entries.Packages)
	{
		Forget(*Entry.Info);
	}
	for (const FTypesEntry& Entry : Entries.Types)
	{
		for (int32 Each = 0; Each < Entry.NumClasses; ++Each)
		{
			Forget(*Entry.Classes[Each].Info);
		}
		for (int32 Each = 0; Each < Entry.NumStructs; ++Each)
		{
			Forget(*Entry.Structs[Each].Info);
		}
		for (int32 Each = 0; Each < Entry.NumEnums; ++Each)
		{
			Forget(*Entry.Enums[Each].Info);
		}
	}
}

void FCompiledInRegistry::SetPackageFacts(UPackage* Package, const FPackageParams& Params)
{
	Package->PackageFlags = Params.PackageFlags;
	Package->CodeHash = Params.CodeHash;
	Package->DeclarationHash = Params.DeclarationHash;
}

void FCompiledInRegistry::CompleteClass(UClass* Class, EClassFlags ClassFlags, const char* ConfigName)
{
	// Flags are added to those the class already has, and a null ConfigName keeps the earlier
	// name, so this step can't undo what the first one set.
	Class->ClassFlags |= ClassFlags;
	if (ConfigName != nullptr)
	{
		Class->ClassConfigName = FName(FString::FromUtf8(ConfigName));
	}
}
