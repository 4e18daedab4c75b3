#pragma once
// Customers at the depot, in their least form: the saved customers are read, none is served.
class ConsumerManager {
  public:
    // True when some stored customer's every wanted fish is in the depot in the wanted amount (a
    // customer who wants no fish can always be served).
    static bool CheckConsumerMet();
};
