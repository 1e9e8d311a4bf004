// UPackage: the outermost object of every object chain, named by a path ("/Script/Ostrelle"); the
// transient package for objects that belong nowhere; FPackageName helpers.
#pragma once

#include "Objects/Object.h"

class OSTRELLE_REFLECTION_EXPORT UPackage : public UObject
{
public:
	using UObject::UObject;

	// The flags and the two hashes that compiled-in registration gave the package (see
	// "Registration/CompiledInRegistration.h"); 0 for a package made any other way.
	uint32 GetPackageFlags() const { return PackageFlags; }
	uint32 GetCodeHash() const { return CodeHash; }
	uint32 GetDeclarationHash() const { return DeclarationHash; }

	using FIntrinsicSelf = UPackage;
	static UClass* StaticClass();

private:
	friend class FCompiledInRegistry;

	uint32 PackageFlags = 0;
	uint32 CodeHash = 0;
	uint32 DeclarationHash = 0;
};

// The package named PackageName ("/Script/Game"), created when it does not exist yet.
OSTRELLE_REFLECTION_EXPORT UPackage* CreatePackage(const FString& PackageName);

// The package "/Transient", for objects that belong to no other package. Its objects carry
// EObjectFlags::Transient.
OSTRELLE_REFLECTION_EXPORT UPackage* GetTransientPackage();

struct OSTRELLE_REFLECTION_EXPORT FPackageName
{
	// True when Name carries no package path: it holds no "/".
	static bool IsShortPackageName(const FString& Name);
	static bool IsShortPackageName(FName Name) { return IsShortPackageName(Name.ToString()); }
};
