#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// A callback carried to the user-interface thread. Post it to CAppServer::MS() (post() does that);
// the target runs it there exactly once. Until then the event guards its object (and a second
// object when one is given) with QPointer: when either has been deleted by the time the event is
// delivered, the callback is dropped, never called with a dangling pointer. A callback is also
// dropped when its object is no longer of the type it was posted for (the object is in the middle
// of its destruction), and when the event is deleted without being delivered (the application
// object went away first).
//
// The guard is exact for objects deleted on the user-interface thread, which is where objects that
// callbacks touch (widgets, the editor's controller) are deleted. The poster must hold the object
// alive while it constructs the event.
//
// The forms:
//   TMarshallEvent(object, callback(object))
//   TMarshallEvent(object, callback(object, int), int)
//   TMarshallEvent(object, callback(object, int, int, int), int, int, int)
//   TMarshallEvent(object, second, callback(object, second))   second may be null
//   TMarshallEvent(context, work)                              any callable without arguments
class TMarshallEvent : public QEvent {
public:
    // The event type, registered once per process (distinct from every other custom type).
    static QEvent::Type eventType();

    template <class T>
    TMarshallEvent(std::type_identity_t<T>* object, void (*callback)(T*))
        : TMarshallEvent(guarded<T>(object), nullptr,
                         [callback](QObject* o, QObject*) { callWith<T>(o, callback); })
    {
    }

    template <class T>
    TMarshallEvent(std::type_identity_t<T>* object, void (*callback)(T*, int), int a)
        : TMarshallEvent(guarded<T>(object), nullptr,
                         [callback, a](QObject* o, QObject*) { callWith<T>(o, callback, a); })
    {
    }

    template <class T>
    TMarshallEvent(std::type_identity_t<T>* object, void (*callback)(T*, int, int, int), int a,
                   int b, int c)
        : TMarshallEvent(guarded<T>(object), nullptr, [callback, a, b, c](QObject* o, QObject*) {
            callWith<T>(o, callback, a, b, c);
        })
    {
    }

    template <class T, class U>
    TMarshallEvent(std::type_identity_t<T>* object, std::type_identity_t<U>* second,
                   void (*callback)(T*, U*))
        : TMarshallEvent(guarded<T>(object), guarded<U>(second),
                         [callback, hasSecond = second != nullptr](QObject* o, QObject* s) {
                             T* typed = dynamic_cast<T*>(o);
                             U* typedSecond = s ? dynamic_cast<U*>(s) : nullptr;
                             if (typed && (typedSecond || !hasSecond))
                                 callback(typed, typedSecond);
                         })
    {
    }

    // Runs work while context exists.
    TMarshallEvent(QObject* context, std::function<void()> work);

    ~TMarshallEvent() override;

    // Posts event to CAppServer::MS(), which takes it over. Without a marshalling target (no
    // application object) the event is deleted unrun and the answer is false.
    static bool post(TMarshallEvent* event);

    // Constructs and posts in one step, with the same forms as the constructors.
    template <class... Args>
    static bool post(Args&&... args)
    {
        return post(new TMarshallEvent(std::forward<Args>(args)...));
    }

    // Runs the callback unless it ran before or its objects are gone. Only the marshalling target
    // calls this, on the user-interface thread.
    void run();

    // Whether run() has called (or tried to call) the callback.
    bool hasRun() const { return m_ran; }

private:
    using Invoker = std::function<void(QObject*, QObject*)>;

    TMarshallEvent(QObject* object, QObject* second, Invoker invoker);

    template <class T>
    static QObject* guarded(T* object)
    {
        static_assert(std::is_base_of_v<QObject, T>,
                      "marshalled callbacks take QObject-derived objects, so they can be guarded");
        return object;
    }

    template <class T, class F, class... Ints>
    static void callWith(QObject* object, F callback, Ints... values)
    {
        if (T* typed = dynamic_cast<T*>(object))
            callback(typed, values...);
    }

    QPointer<QObject> m_object;
    QPointer<QObject> m_second;
    bool m_hasSecond = false;
    bool m_ran = false;
    Invoker m_invoker;
};
