/*
 * Builds the localized text of an import failure from its table row, for the FailImport templates,
 * which call it only when the caller wants a reason.
 */
#include "JsonImportReasons.h"

#include "Internationalization/Internationalization.h"

namespace JsonImportReasons
{
	FText MakeReason(EImportReason Reason, std::initializer_list<FFormatArgumentValue> Arguments)
	{
		// The enumerator's value is the row index, so reordering either list alone would pair
		// reasons with wrong texts.
		const FImportReasonText& Row = ImportReasonTexts[static_cast<int32>(Reason)];
		FText Literal = FInternationalization::ForUseOnlyByLocMacroAndGraphNodeTextLiterals_CreateText(Row.SourceText, u"JsonObjectConverter", Row.Key);
		if (Arguments.size() == 0)
		{
			return Literal;
		}
		FFormatOrderedArguments OrderedArguments;
		OrderedArguments.Reserve(static_cast<int32>(Arguments.size()));
		for (const FFormatArgumentValue& Argument : Arguments)
		{
			// Position decides the placeholder: for FailImportArrayElement, {0} is the index, {1}
			// the property and {2} the inner reason.
			OrderedArguments.Add(Argument);
		}
		return FText::Format(FTextFormat(std::move(Literal)), OrderedArguments);
	}
}
