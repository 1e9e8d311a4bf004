// A small tour of the Core strings and logging until the converter's demo replaces it.
#include "Diagnostics/Log.h"
#include "Strings/Name.h"
#include "Strings/String.h"

int main()
{
	const FString Library(u"Ostrelle");
	const FName Color(EName::Color);
	const FString Text = FString::Printf(u"%s: %d predefined names, '%s' is number %u, pi is %.17g", Library,
		static_cast<int32>(EName::PredefinedCount), Color, Color.GetComparisonIndex(), 3.141592653589793);
	OSTRELLE_LOG(LogSerialization, Display, u"%s", Text);
	OSTRELLE_LOG(LogSerialization, Log, u"SanitizeFloat(1e20) = %s", FString::SanitizeFloat(1e20));
	return 0;
}
