/*
 * Defines both constants; static initialisers in other files may run before them.
 */
#include "OstrelleConstants.h"

namespace OstrelleConstants
{
	const FString ClassNameField = FString::FromUtf8("_ClassName");
	const FName DateTimeStructName(u"DateTime");
}
