/*
 * Implements the text value, a handle to reference-counted data in which a null pointer stands for
 * the empty text. Literal texts look up their translation when displayed and cache the result
 * until the translation table's revision changes. Numbers, dates and times take another path: the
 * culture formats them at once, and the finished string is wrapped as plain text. Copying,
 * assigning and destroying a handle keep the reference count in step.
 */
#include "Internationalization/Text.h"

#include "Diagnostics/Assertion.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextData.h"
#include "Internationalization/TranslationTable.h"

namespace
{
	// The culture a generated text is made in.
	FCultureRef ResolveCulture(const FCulturePtr& TargetCulture)
	{
		// A null target means the culture current at the moment of the call. The resulting string
		// is fixed then, so a later switch of culture does not reformat it.
		return TargetCulture.IsValid() ? TargetCulture.ToSharedRef() : FInternationalization::Get().GetCurrentCulture();
	}
}

const FString& FLiteralTextData::GetDisplayString() const
{
	FTranslationTable& Table = FTranslationTable::Get();
	// Read before the lookup: if the revision moves meanwhile, the older number is stored and the
	// next call looks up again.
	const uint64 Revision = Table.GetRevision();
	if (CachedRevision.load(std::memory_order_acquire) == Revision)
	{
		return *CachedDisplayString.load(std::memory_order_acquire);
	}
	const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
	// Tries the culture's own name first, then its parents. If none has a translation, the source
	// text is shown.
	const FString* Translation = Table.Find(Culture->GetPrioritizedParentCultureNames(), Namespace, Key);
	const FString* Display = Translation != nullptr ? Translation : &SourceText;
	// Threads racing here store displays of at most one revision apart, each valid for the process.
	CachedDisplayString.store(Display, std::memory_order_release);
	// Stored after the display pointer, so a reader that sees this revision through its acquire
	// load also sees a pointer stored for it.
	CachedRevision.store(Revision, std::memory_order_release);
	return *Display;
}

FText::FText(const FText& Other)
	: Data(Other.Data)
{
	if (Data != nullptr)
	{
		Data->AddReference();
	}
}

// The new data gains its reference before the old data is released. In a self-assignment both are
// the same object, and releasing first could destroy it.
FText& FText::operator=(const FText& Other)
{
	if (Other.Data != nullptr)
	{
		Other.Data->AddReference();
	}
	if (Data != nullptr)
	{
		Data->ReleaseReference();
	}
	Data = Other.Data;
	return *this;
}

FText& FText::operator=(FText&& Other) noexcept
{
	// Without this test, moving a text onto itself would release its data and then keep the
	// pointer. The source is left as the empty text.
	if (this != &Other)
	{
		if (Data != nullptr)
		{
			Data->ReleaseReference();
		}
		Data = std::exchange(Other.Data, nullptr);
	}
	return *this;
}

FText::~FText()
{
	if (Data != nullptr)
	{
		Data->ReleaseReference();
	}
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

// Copies the string and hands the copy to the overload below, which takes it over.
FText FText::FromString(const FString& String)
{
	return FromString(FString(String));
}

FText FText::FromString(FString&& String)
{
	// The empty text needs no data.
	return String.IsEmpty() ? FText() : FText(new FPlainTextData(std::move(String)));
}

// The empty text has no data to refer to, so a static string supplies the returned reference.
const FString& FText::ToString() const
{
	static const FString EmptyString;
	return Data != nullptr ? Data->GetDisplayString() : EmptyString;
}

// Compares what is displayed now, so the result for literal texts can depend on the current
// culture.
bool FText::EqualToCaseIgnored(const FText& Other) const
{
	return ToString().Equals(Other.ToString(), ESearchCase::IgnoreCase);
}

// The overloads for numbers, dates and times share one path: resolve the culture, format, wrap the
// string.
FText FText::AsNumberOf(int64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatNumber(Value, Options));
}

FText FText::AsNumberOf(uint64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatNumber(Value, Options));
}

FText FText::AsNumberOf(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatNumber(Value, Options));
}

FText FText::AsDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, const FString& TimeZone, const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatDate(DateTime, DateStyle, TimeZone));
}

FText FText::AsTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle, const FString& TimeZone, const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatTime(DateTime, TimeStyle, TimeZone));
}

FText FText::AsDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, EDateTimeStyle::Type TimeStyle, const FString& TimeZone,
	const FCulturePtr& TargetCulture)
{
	return FromString(ResolveCulture(TargetCulture)->FormatDateTime(DateTime, DateStyle, TimeStyle, TimeZone));
}
