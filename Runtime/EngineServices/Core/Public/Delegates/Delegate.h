// TDelegate<Ret(Args...)>: a copyable single-cast callback (a function, a lambda, or an object and a
// member function), and FDelegateHandle, which identifies one binding.
//
// Storage: a callable that is trivially copyable and fits in three pointers (function pointers,
// lambdas capturing a few pointers or numbers, object-and-method bindings) lives inside the delegate;
// any other callable is copied to the heap through FMemory and destroyed with the delegate (or on
// Unbind or rebinding). Either way a delegate is relocatable by memcpy.
//
// Every bind takes a new handle from a process-wide atomic counter, so handles are unique and
// increase; a copy of a delegate carries its binding's handle. An object bound with BindRaw must
// outlive the binding. A delegate is not synchronised: one thread binds or calls it at a time.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "CoreTypes.h"
#include "Diagnostics/Assertion.h"
#include "Memory/Memory.h"

class OSTRELLE_CORE_EXPORT FDelegateHandle
{
public:
	// An invalid handle, which no binding has.
	FDelegateHandle() = default;

	// A handle never given out before (thread-safe).
	static FDelegateHandle GenerateNewHandle();

	bool IsValid() const { return Id != 0; }
	void Reset() { Id = 0; }
	uint64 GetId() const { return Id; }

	bool operator==(const FDelegateHandle& Other) const = default;

private:
	explicit FDelegateHandle(uint64 InId)
		: Id(InId)
	{
	}

	uint64 Id = 0;
};

template<class Signature> class TDelegate;

template<class Ret, class... Args>
class TDelegate<Ret(Args...)>
{
public:
	TDelegate() = default;
	TDelegate(const TDelegate& Other) { CopyFrom(Other); }
	TDelegate(TDelegate&& Other) noexcept { TakeFrom(Other); }
	~TDelegate() { Unbind(); }

	TDelegate& operator=(const TDelegate& Other)
	{
		if (this != &Other)
		{
			Unbind();
			CopyFrom(Other);
		}
		return *this;
	}

	TDelegate& operator=(TDelegate&& Other) noexcept
	{
		if (this != &Other)
		{
			Unbind();
			TakeFrom(Other);
		}
		return *this;
	}

	static TDelegate CreateStatic(Ret (*Function)(Args...))
	{
		TDelegate Delegate;
		Delegate.BindStatic(Function);
		return Delegate;
	}

	template<class FunctionType>
	static TDelegate CreateLambda(FunctionType&& Function)
	{
		TDelegate Delegate;
		Delegate.BindLambda(std::forward<FunctionType>(Function));
		return Delegate;
	}

	template<class ObjectType, class MethodType>
	static TDelegate CreateRaw(ObjectType* Object, MethodType Method)
	{
		TDelegate Delegate;
		Delegate.BindRaw(Object, Method);
		return Delegate;
	}

	// Binds Function (not null, checked).
	void BindStatic(Ret (*Function)(Args...))
	{
		OSTRELLE_CHECK(Function != nullptr);
		BindLambda(Function);
	}

	// Binds a copy of Function (a lambda or any callable taking Args and returning Ret).
	template<class FunctionType>
		requires std::is_invocable_r_v<Ret, std::decay_t<FunctionType>&, Args...>
	void BindLambda(FunctionType&& Function)
	{
		using FCallable = std::decay_t<FunctionType>;
		Unbind();
		if constexpr (IsStoredInline<FCallable>())
		{
			::new (static_cast<void*>(Storage)) FCallable(std::forward<FunctionType>(Function));
			Operations = &InlineOperations<FCallable>;
		}
		else
		{
			void* Memory = FMemory::Malloc(sizeof(FCallable), alignof(FCallable));
			SetHeapCallable(::new (Memory) FCallable(std::forward<FunctionType>(Function)));
			Operations = &HeapOperations<FCallable>;
		}
		Handle = FDelegateHandle::GenerateNewHandle();
	}

	// Binds a member function of Object (not null, checked), which must outlive the binding.
	template<class ObjectType, class MethodType>
	void BindRaw(ObjectType* Object, MethodType Method)
	{
		OSTRELLE_CHECK(Object != nullptr);
		BindLambda([Object, Method](Args... Arguments) -> Ret { return (Object->*Method)(std::forward<Args>(Arguments)...); });
	}

	bool IsBound() const { return Operations != nullptr; }

	// Calls the bound callable; the delegate must be bound (checked).
	Ret Execute(Args... Arguments) const
	{
		OSTRELLE_CHECK(IsBound());
		return Operations->Invoke(Storage, std::forward<Args>(Arguments)...);
	}

	// Calls the bound callable if there is one; returns whether it was called.
	bool ExecuteIfBound(Args... Arguments) const
		requires std::is_void_v<Ret>
	{
		if (!IsBound())
		{
			return false;
		}
		Operations->Invoke(Storage, std::forward<Args>(Arguments)...);
		return true;
	}

	// Releases the binding (destroying a heap-held callable) and invalidates the handle.
	void Unbind()
	{
		if (Operations != nullptr && Operations->Destroy != nullptr)
		{
			Operations->Destroy(GetHeapCallable(Storage));
		}
		Operations = nullptr;
		Handle.Reset();
	}

	// The handle of the current binding; invalid when unbound.
	FDelegateHandle GetHandle() const { return Handle; }

private:
	static constexpr size_t InlineSize = 3 * sizeof(void*);

	// Destroy and Clone are null for a callable stored inline: it is copied as bytes.
	struct FOperations
	{
		Ret (*Invoke)(void* Storage, Args... Arguments);
		void* (*Clone)(const void* Callable);
		void (*Destroy)(void* Callable);
	};

	template<class FCallable>
	static constexpr bool IsStoredInline()
	{
		return std::is_trivially_copyable_v<FCallable> && sizeof(FCallable) <= InlineSize && alignof(FCallable) <= alignof(void*);
	}

	template<class FCallable>
	static Ret InvokeInline(void* Storage, Args... Arguments)
	{
		return (*std::launder(reinterpret_cast<FCallable*>(Storage)))(std::forward<Args>(Arguments)...);
	}

	template<class FCallable>
	static Ret InvokeHeap(void* Storage, Args... Arguments)
	{
		return (*static_cast<FCallable*>(GetHeapCallable(Storage)))(std::forward<Args>(Arguments)...);
	}

	template<class FCallable>
	static void* CloneHeap(const void* Callable)
	{
		void* Memory = FMemory::Malloc(sizeof(FCallable), alignof(FCallable));
		return ::new (Memory) FCallable(*static_cast<const FCallable*>(Callable));
	}

	template<class FCallable>
	static void DestroyHeap(void* Callable)
	{
		static_cast<FCallable*>(Callable)->~FCallable();
		FMemory::Free(Callable);
	}

	template<class FCallable>
	static constexpr FOperations InlineOperations{&InvokeInline<FCallable>, nullptr, nullptr};

	template<class FCallable>
	static constexpr FOperations HeapOperations{&InvokeHeap<FCallable>, &CloneHeap<FCallable>, &DestroyHeap<FCallable>};

	// A heap-held callable's address is kept in the first bytes of Storage.
	static void* GetHeapCallable(const void* Storage)
	{
		void* Callable;
		FMemory::Memcpy(&Callable, Storage, sizeof(Callable));
		return Callable;
	}
	void SetHeapCallable(void* Callable) { FMemory::Memcpy(Storage, &Callable, sizeof(Callable)); }

	void CopyFrom(const TDelegate& Other)
	{
		if (Other.Operations != nullptr && Other.Operations->Clone != nullptr)
		{
			SetHeapCallable(Other.Operations->Clone(GetHeapCallable(Other.Storage)));
		}
		else
		{
			FMemory::Memcpy(Storage, Other.Storage, InlineSize);
		}
		Operations = Other.Operations;
		Handle = Other.Handle;
	}

	void TakeFrom(TDelegate& Other)
	{
		FMemory::Memcpy(Storage, Other.Storage, InlineSize);
		Operations = Other.Operations;
		Handle = Other.Handle;
		Other.Operations = nullptr;
		Other.Handle.Reset();
	}

	alignas(void*) mutable unsigned char Storage[InlineSize] = {};
	const FOperations* Operations = nullptr;
	FDelegateHandle Handle;
};
