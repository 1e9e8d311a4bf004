// Misuse the libraries refuse at compile time, one per case macro; each must fail to compile with the
// sentence that CMakeLists.txt expects for it.
#include "Declaration/ReflectedType.h"

namespace
{
#if defined(UNDESCRIBED_STRUCT_MEMBER)
	struct FUndescribed
	{
		int32 Value = 0;
	};
	struct FHolder
	{
		TArray<FUndescribed> Items;
	};
	OSTRELLE_DESCRIBE_STRUCT(FHolder, u"/Script/CompileFailures", Items);
#elif defined(UNDESCRIBED_ENUM_MEMBER)
	enum class EUndescribed : uint8
	{
		One,
	};
	struct FHolder
	{
		EUndescribed Value = EUndescribed::One;
	};
	OSTRELLE_DESCRIBE_STRUCT(FHolder, u"/Script/CompileFailures", Value);
#elif defined(CHAR_MEMBER)
	struct FHolder
	{
		char Initial = 'a';
	};
	OSTRELLE_DESCRIBE_STRUCT(FHolder, u"/Script/CompileFailures", Initial);
#elif defined(ENUM_OF_CHAR)
	enum class EGrade : char
	{
		A = 'A',
	};
	OSTRELLE_DESCRIBE_ENUM(EGrade, u"/Script/CompileFailures", A);
	struct FHolder
	{
		EGrade Grade = EGrade::A;
	};
	OSTRELLE_DESCRIBE_STRUCT(FHolder, u"/Script/CompileFailures", Grade);
#elif defined(CLASS_IN_STRUCT_FORM)
	class UThing : public UObject
	{
	public:
		int32 Health = 0;
	};
	OSTRELLE_DESCRIBE_STRUCT(UThing, u"/Script/CompileFailures", Health);
#elif defined(MAKE_SHARED_OF_A_DECLARATION)
	struct FDeclaredOnly;
	void MakeOne()
	{
		MakeShared<FDeclaredOnly>();
	}
#endif
}
